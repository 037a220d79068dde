/*
 * Answers the web view's permission requests and turns its web notifications into desktop
 * notifications of the application. Both signals lead to server_host_of_page, which compares the
 * origin of the view's address with that of the stored server: on a mismatch a request is refused
 * and a notice dropped. On a match, notification requests are allowed at once, while camera,
 * microphone and location wait in prompts_ for the user's answer. Other kinds of request go back
 * to the engine undecided.
 */
#include "shell/gtk/page_permissions.hpp"

#include "shell/page_permissions_rule.hpp"

#include <memory>
#include <string>

#include "shell/gtk/callback_cast.hpp"
#include "shell/gtk/gobject_ptr.hpp"

namespace ivro::shell::gtk {
namespace {

// A security origin is a boxed type, not a GObject, so it needs its own unref instead of
// g_object_unref.
struct OriginUnref {
  void operator()(WebKitSecurityOrigin* origin) const noexcept { webkit_security_origin_unref(origin); }
};
using OriginPtr = std::unique_ptr<WebKitSecurityOrigin, OriginUnref>;

std::string origin_text(const WebKitSecurityOrigin* origin) {
  const GCharPtr text(webkit_security_origin_to_string(const_cast<WebKitSecurityOrigin*>(origin)));
  return text ? std::string(text.get()) : std::string();
}

std::optional<PermissionKind> device_of(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return PermissionKind::location;
  if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) return std::nullopt;
  auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
  const bool camera = webkit_user_media_permission_is_for_video_device(media) != 0;
  const bool microphone = webkit_user_media_permission_is_for_audio_device(media) != 0;
  // Both devices are tested first; otherwise a request for the two would be put to the user as one
  // for the camera alone.
  if (camera && microphone) return PermissionKind::camera_and_microphone;
  if (camera) return PermissionKind::camera;
  if (microphone) return PermissionKind::microphone;
  // Sharing the screen is none of these, and stays the engine's affair.
  return std::nullopt;
}

}  // namespace

PagePermissions::PagePermissions(WebKitWebView* view, GtkWindow* window, const std::string& server)
    : view_(view),
      window_(window),
      server_(server),
      permission_request_(view, "permission-request", as_callback(&on_permission_request), this),
      show_notification_(view, "show-notification", as_callback(&on_show_notification), this) {
  // Without it the page sees no camera or microphone at all, and asks for none.
  webkit_settings_set_enable_media_stream(webkit_web_view_get_settings(view), TRUE);
}

// Origins cover scheme, host and port but no path: with the server on port 8443, its pages match
// at any path, while the same host on port 9000 does not. A match without a host gives an empty
// string, so callers must test the optional, not the text.
std::optional<std::string> PagePermissions::server_host_of_page() const {
  const char* uri = webkit_web_view_get_uri(view_);
  if (uri == nullptr || server_.empty()) return std::nullopt;
  const OriginPtr server(webkit_security_origin_new_for_uri(server_.c_str()));
  const OriginPtr origin(webkit_security_origin_new_for_uri(uri));
  if (origin_text(origin.get()) != origin_text(server.get())) return std::nullopt;
  const char* host = webkit_security_origin_get_host(origin.get());
  return std::string(host == nullptr ? "" : host);
}

gboolean PagePermissions::on_permission_request(WebKitWebView* /*view*/, WebKitPermissionRequest* request,
                                                gpointer self) noexcept {
  try {
    return static_cast<PagePermissions*>(self)->decide(request) ? TRUE : FALSE;
  } catch (...) {
    // An exception must not cross the C signal code, and TRUE keeps the engine from deciding the
    // request itself.
    webkit_permission_request_deny(request);
    return TRUE;
  }
}

bool PagePermissions::decide(WebKitPermissionRequest* request) {
  const bool notification = WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request);
  const std::optional<PermissionKind> device = device_of(request);
  // Returning false leaves the request unanswered, so the signal's default handling takes it.
  if (!notification && !device) return false;
  const std::optional<std::string> host = server_host_of_page();
  if (!host) {
    webkit_permission_request_deny(request);
  } else if (notification) {
    webkit_permission_request_allow(request);
  } else {
    // Once answered, the prompt goes; nothing of it is used after that.
    prompts_.emplace_back(window_, request, permission_question(*host, *device), [this](PermissionPrompt& answered) {
      // Found by address, because two prompts may carry the same question.
      prompts_.remove_if([&answered](const PermissionPrompt& prompt) { return &prompt == &answered; });
    });
  }
  return true;
}

gboolean PagePermissions::on_show_notification(WebKitWebView* /*view*/, WebKitNotification* notification,
                                               gpointer self) noexcept {
  try {
    static_cast<const PagePermissions*>(self)->show(notification);
  } catch (...) {
    // A notice that cannot be shown is dropped.
  }
  // Never the engine's own way: the notice is the application's, or none.
  return TRUE;
}

void PagePermissions::show(WebKitNotification* notification) const {
  // Checked again for each notice, since the page may have changed after permission was given.
  if (!server_host_of_page()) return;
  GtkApplication* application = gtk_window_get_application(window_);
  if (application == nullptr) return;
  const char* title = webkit_notification_get_title(notification);
  const char* body = webkit_notification_get_body(notification);
  auto notice = adopt_ref(g_notification_new(title == nullptr ? "" : title));
  if (body != nullptr && *body != '\0') g_notification_set_body(notice.get(), body);
  // A later notice with the same tag takes the place of the earlier one, as on the web.
  const char* tag = webkit_notification_get_tag(notification);
  // The prefixes keep tags and numbers apart: tag "7" becomes "tag:7" and an untagged notice
  // numbered 7 becomes "id:7", so neither replaces the other.
  const std::string id = tag != nullptr && *tag != '\0'
                             ? std::string("tag:") + tag
                             : "id:" + std::to_string(webkit_notification_get_id(notification));
  g_application_send_notification(G_APPLICATION(application), id.c_str(), notice.get());
}

}  // namespace ivro::shell::gtk
