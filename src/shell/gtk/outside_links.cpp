#include "shell/gtk/outside_links.hpp"

#include <memory>
#include <string_view>

#include "shell/gtk/callback_cast.hpp"
#include "shell/gtk/default_handler.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/link_route.hpp"

namespace ivro::shell::gtk {
namespace {

struct SecurityOriginUnref {
  void operator()(WebKitSecurityOrigin* origin) const noexcept { webkit_security_origin_unref(origin); }
};

// Scheme, host and port as the engine writes them, or nothing for an address without an
// origin of that form.
std::string origin_of(const char* uri) {
  if (uri == nullptr || g_uri_peek_scheme(uri) == nullptr) return {};
  std::unique_ptr<WebKitSecurityOrigin, SecurityOriginUnref> origin(webkit_security_origin_new_for_uri(uri));
  if (!origin) return {};
  GCharPtr text(webkit_security_origin_to_string(origin.get()));
  return text ? std::string(text.get()) : std::string();
}

bool same_origin(const std::string& origin, const char* other) { return !origin.empty() && origin == origin_of(other); }

NavigationKind kind_of(WebKitNavigationAction* action, bool new_window) {
  if (new_window) return NavigationKind::new_window;
  if (webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) {
    return NavigationKind::link_click;
  }
  return NavigationKind::other;
}

}  // namespace

OutsideLinks::OutsideLinks(WebKitWebView* view, const std::string& server)
    : view_(view),
      server_(server),
      decide_policy_(view, "decide-policy", as_callback(&on_decide_policy), this),
      create_(view, "create", as_callback(&on_create), this) {}

bool OutsideLinks::keeps(WebKitNavigationAction* action, bool new_window) const {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri == nullptr) return false;
  // Interned and in lower case.
  const char* scheme = g_uri_peek_scheme(uri);
  const std::string target = origin_of(uri);
  const NavigationRequest request{
      .kind = kind_of(action, new_window),
      .user_gesture = webkit_navigation_action_is_user_gesture(action) != 0,
      .scheme = scheme == nullptr ? std::string_view() : std::string_view(scheme),
      .server_origin = !target.empty() && target == origin_of(server_.c_str()),
      .shown_origin = same_origin(target, webkit_web_view_get_uri(view_)),
  };
  switch (route_navigation(request)) {
    case LinkRoute::stay:
      return true;
    case LinkRoute::outside:
      // Nothing the user could act on here: a desktop without such a program stays silent.
      (void)launch_default_handler(uri);
      return false;
    case LinkRoute::drop:
      return false;
  }
  return false;
}

gboolean OutsideLinks::on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                                        WebKitPolicyDecisionType type, gpointer self) noexcept {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  try {
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    // A new window is never kept (see route_navigation), so it never reaches "create".
    if (static_cast<const OutsideLinks*>(self)->keeps(action, type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)) {
      return FALSE;
    }
  } catch (...) {
    // Refused when in doubt: the page stays as it is.
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

GtkWidget* OutsideLinks::on_create(WebKitWebView* /*view*/, WebKitNavigationAction* action, gpointer self) noexcept {
  try {
    // window.open: handed on or dropped, never a window of the program's.
    (void)static_cast<const OutsideLinks*>(self)->keeps(action, true);
  } catch (...) {
  }
  return nullptr;
}

}  // namespace ivro::shell::gtk
