#include "shell/navigation_decision.hpp"

#include <algorithm>
#include <array>

#include "shell/app_origin.hpp"

namespace ivro::shell {
namespace {

bool is_web(std::string_view scheme) { return scheme == "http" || scheme == "https"; }

// Addresses whose content comes with them or from the engine itself: frames of the server's
// pages load them (about:blank, about:srcdoc, blob: and data: documents), and the engine
// applies its own rules to them.
bool is_inline(std::string_view scheme) { return scheme == "about" || scheme == "blob" || scheme == "data"; }

constexpr std::array<std::string_view, 4> desktop_schemes{"http", "https", "mailto", "tel"};

NavigationVerdict out_if_asked(const NavigationRequest& request) {
  return request.user_gesture && desktop_may_open(request.scheme) ? NavigationVerdict::outside
                                                                  : NavigationVerdict::drop;
}

// A window the page opens with window.open at the user's click, on the server's own site or
// blank for the page to fill: applications open their sign-in and detail windows so, and talk
// to them through window.opener, which a browser elsewhere would cut.
bool is_own_popup(const NavigationRequest& request) {
  const bool own = (is_web(request.scheme) && request.server_origin) || request.scheme == "about";
  return request.kind == NavigationKind::opened_window && request.user_gesture && own &&
         request.popups_open < most_popups;
}

// The server's window: what is not a web address never replaces the page.
NavigationVerdict decide_in_server_window(const NavigationRequest& request) {
  if (is_own_popup(request)) return NavigationVerdict::popup;
  // Any other window goes to the desktop, as long as the user asked for it; a page opening
  // windows by itself gets nothing.
  if (request.kind == NavigationKind::new_window || request.kind == NavigationKind::opened_window) {
    return out_if_asked(request);
  }
  if (is_web(request.scheme)) {
    // A click that leads away from the server, and from the site the window shows (a sign-in
    // page reached by a redirect), goes to the browser. Redirects, form posts and script stay:
    // a login that passes through another origin comes back by them.
    const bool leaves = !request.server_origin && !request.shown_origin;
    if (request.kind == NavigationKind::link_click && request.user_gesture && leaves) {
      return NavigationVerdict::outside;
    }
    return NavigationVerdict::stay;
  }
  if (is_inline(request.scheme)) return NavigationVerdict::stay;
  // mailto:, tel: and every other program's address never replace the page.
  return out_if_asked(request);
}

}  // namespace

bool desktop_may_open(std::string_view scheme) {
  return std::ranges::find(desktop_schemes, scheme) != desktop_schemes.end();
}

NavigationVerdict decide_navigation(const NavigationRequest& request) {
  const bool program_page = request.scheme == app_scheme;
  // A page window shows the program's page and nothing else; its links to the outside go
  // through the page's own command, never through a navigation.
  if (request.page_window) return program_page ? NavigationVerdict::stay : NavigationVerdict::drop;
  // The program's own page is never shown where the server's pages run, nor handed on.
  if (program_page) return NavigationVerdict::drop;
  return decide_in_server_window(request);
}

}  // namespace ivro::shell
