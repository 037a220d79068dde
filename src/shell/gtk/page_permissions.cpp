#include "shell/gtk/page_permissions.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "shell/gtk/callback_cast.hpp"
#include "shell/gtk/security_origin.hpp"

namespace ivro::shell::gtk {
namespace {

// Requests that share one question, at most; any more of the same kind are refused at once.
constexpr std::size_t most_waiting_requests = 64;

constexpr int refuse_answer = 0;
constexpr int allow_answer = 1;

// Runs in every frame of the page, in the page's own world and before any script of the
// document: in a document whose origin is not that of the window's top document, the requests
// for the location, the camera, the microphone and notifications are refused right there, so
// that they never reach the window, which cannot tell frames apart. Comparing with the top's
// origin needs no address of the program's: the window holds the top to the server's origin.
constexpr const char* frame_rule_script = R"JS((() => {
  let sameOrigin = false;
  try {
    sameOrigin = window.top === window || window.top.origin === window.origin;
  } catch (crossOrigin) {
  }
  if (sameOrigin) return;
  const refused = () => new DOMException("Permiso denegado", "NotAllowedError");
  if (window.Geolocation) {
    const deny = (success, failure) => {
      if (typeof failure === "function") {
        setTimeout(() => failure({code: 1, message: "Permiso denegado", PERMISSION_DENIED: 1}));
      }
      return 0;
    };
    Geolocation.prototype.getCurrentPosition = deny;
    Geolocation.prototype.watchPosition = deny;
  }
  if (window.MediaDevices) MediaDevices.prototype.getUserMedia = () => Promise.reject(refused());
  if (window.Notification) {
    Notification.requestPermission = (callback) => {
      if (typeof callback === "function") setTimeout(() => callback("denied"));
      return Promise.resolve("denied");
    };
  }
})();)JS";

struct UserScriptUnref {
  void operator()(WebKitUserScript* script) const noexcept { webkit_user_script_unref(script); }
};

void install_frame_rule(WebKitWebView* view) {
  const std::unique_ptr<WebKitUserScript, UserScriptUnref> script(
      webkit_user_script_new(frame_rule_script, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), script.get());
}

std::optional<PermissionKind> kind_of(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return PermissionKind::notifications;
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return PermissionKind::location;
  if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) return std::nullopt;
  auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
  const bool camera = webkit_user_media_permission_is_for_video_device(media) != 0;
  const bool microphone = webkit_user_media_permission_is_for_audio_device(media) != 0;
  if (camera && microphone) return PermissionKind::camera_and_microphone;
  if (camera) return PermissionKind::camera;
  if (microphone) return PermissionKind::microphone;
  // Sharing the screen is none of these, and stays the engine's affair.
  return std::nullopt;
}

GObjectPtr<WebKitPermissionRequest> hold(WebKitPermissionRequest* request) {
  return GObjectPtr<WebKitPermissionRequest>(WEBKIT_PERMISSION_REQUEST(g_object_ref(request)));
}

}  // namespace

PagePermissions::PagePermissions(WebKitWebView* view, GtkWindow* window, QuestionBar& questions,
                                 const std::string& server)
    : view_(view),
      window_(window),
      questions_(questions),
      server_(server),
      permission_request_(view, "permission-request", as_callback(&on_permission_request), this),
      show_notification_(view, "show-notification", as_callback(&on_show_notification), this),
      load_changed_(view, "load-changed", as_callback(&on_load_changed), this) {
  // Without it the page sees no camera or microphone at all, and asks for none.
  webkit_settings_set_enable_media_stream(webkit_web_view_get_settings(view), TRUE);
  install_frame_rule(view);
}

PagePermissions::~PagePermissions() { forget_questions(); }

void PagePermissions::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) noexcept {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto* permissions = static_cast<PagePermissions*>(self);
  try {
    // Once committed, the web view's address is the document's and stays so until the next load.
    permissions->committed_origin_ = origin_of(webkit_web_view_get_uri(view));
    permissions->forget_questions();
  } catch (...) {
    permissions->committed_origin_.clear();
  }
}

gboolean PagePermissions::on_permission_request(WebKitWebView* /*view*/, WebKitPermissionRequest* request,
                                                gpointer self) noexcept {
  try {
    return static_cast<PagePermissions*>(self)->decide(request) ? TRUE : FALSE;
  } catch (...) {
    webkit_permission_request_deny(request);
    return TRUE;
  }
}

bool PagePermissions::decide(WebKitPermissionRequest* request) {
  const std::optional<PermissionKind> kind = kind_of(request);
  if (!kind) return false;
  switch (memory_.verdict(*kind, committed_origin_, origin_of(server_.c_str()))) {
    case PermissionVerdict::allow:
      webkit_permission_request_allow(request);
      break;
    case PermissionVerdict::refuse:
      webkit_permission_request_deny(request);
      break;
    case PermissionVerdict::ask:
      ask(*kind, request);
      break;
  }
  return true;
}

void PagePermissions::ask(PermissionKind kind, WebKitPermissionRequest* request) {
  if (const auto found = asking_.find(kind); found != asking_.end()) {
    if (found->second.requests.size() >= most_waiting_requests) {
      webkit_permission_request_deny(request);
    } else {
      found->second.requests.push_back(hold(request));
    }
    return;
  }
  Asking& asking = asking_[kind];
  asking.origin = committed_origin_;
  asking.requests.push_back(hold(request));
  asking.ticket = questions_.ask({
      .text = permission_question(origin_host_of(committed_origin_.c_str()), kind),
      .choices = {{.label = "Denegar", .answer = refuse_answer}, {.label = "Permitir", .answer = allow_answer}},
      .answered = [this, kind](int answer) { answered(kind, answer == allow_answer); },
  });
}

void PagePermissions::answered(PermissionKind kind, bool allowed) {
  const auto found = asking_.find(kind);
  if (found == asking_.end()) return;
  const Asking asking = std::move(found->second);
  asking_.erase(found);
  memory_.answered(kind, asking.origin, allowed);
  for (const auto& request : asking.requests) {
    if (allowed) {
      webkit_permission_request_allow(request.get());
    } else {
      webkit_permission_request_deny(request.get());
    }
  }
}

void PagePermissions::forget_questions() {
  std::map<PermissionKind, Asking> gone = std::exchange(asking_, {});
  for (auto& [kind, asking] : gone) {
    questions_.withdraw(asking.ticket);
    for (const auto& request : asking.requests) webkit_permission_request_deny(request.get());
  }
}

gboolean PagePermissions::on_show_notification(WebKitWebView* /*view*/, WebKitNotification* notification,
                                               gpointer self) noexcept {
  try {
    static_cast<PagePermissions*>(self)->show(notification);
  } catch (...) {
    // A notice that cannot be shown is dropped.
  }
  // Never the engine's own way: the notice is the application's, or none.
  return TRUE;
}

void PagePermissions::show(WebKitNotification* notification) {
  const bool allowed = memory_.verdict(PermissionKind::notifications, committed_origin_, origin_of(server_.c_str())) ==
                       PermissionVerdict::allow;
  if (!allowed || !notification_rate_.take()) return;
  GtkApplication* application = gtk_window_get_application(window_);
  if (application == nullptr) return;
  const char* title = webkit_notification_get_title(notification);
  const char* body = webkit_notification_get_body(notification);
  auto notice = adopt_ref(g_notification_new(title == nullptr ? "" : title));
  if (body != nullptr && *body != '\0') g_notification_set_body(notice.get(), notification_body(body).c_str());
  // A later notice with the same tag takes the place of the earlier one, as on the web.
  const char* tag = webkit_notification_get_tag(notification);
  const std::string id = tag != nullptr && *tag != '\0'
                             ? std::string("tag:") + tag
                             : "id:" + std::to_string(webkit_notification_get_id(notification));
  g_application_send_notification(G_APPLICATION(application), id.c_str(), notice.get());
}

}  // namespace ivro::shell::gtk
