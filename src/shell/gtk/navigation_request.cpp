/*
 * Gathers what the engine reports about a navigation into one plain value for the shell's rule to
 * judge; it decides nothing and changes nothing itself.
 */
#include "shell/gtk/navigation_request.hpp"

#include "shell/gtk/security_origin.hpp"

namespace ivro::shell::gtk {
namespace {

NavigationKind kind_of(WebKitNavigationAction* action, NavigationKind window) {
  // The requested window outranks the click: a link that opens a new window is reported as
  // new_window, not link_click.
  if (window != NavigationKind::other) return window;
  if (webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) {
    return NavigationKind::link_click;
  }
  return NavigationKind::other;
}

}  // namespace

NavigationRequest navigation_request(WebKitWebView* view, WebKitNavigationAction* action, NavigationKind window,
                                     bool page_window, const std::string& server) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // Interned and in lower case; none for a missing address, which no rule lets through.
  const char* scheme = uri == nullptr ? nullptr : g_uri_peek_scheme(uri);
  // Both comparisons below first require a non-empty target: two addresses without an origin would
  // otherwise compare equal and count as the same site.
  const std::string target = origin_of(uri);
  return {
      .kind = kind_of(action, window),
      .user_gesture = webkit_navigation_action_is_user_gesture(action) != 0,
      .scheme = scheme == nullptr ? std::string_view() : std::string_view(scheme),
      .server_origin = !target.empty() && target == origin_of(server.c_str()),
      .shown_origin = !target.empty() && target == origin_of(webkit_web_view_get_uri(view)),
      .page_window = page_window,
      .popups_open = 0,
  };
}

}  // namespace ivro::shell::gtk
