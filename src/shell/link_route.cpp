#include "shell/link_route.hpp"

#include <algorithm>
#include <array>

namespace ivro::shell {
namespace {

bool is_web(std::string_view scheme) { return scheme == "http" || scheme == "https"; }

// Addresses whose content comes with them or from the engine itself: frames of the server's
// pages load them (about:blank, about:srcdoc, blob: and data: documents), and the engine
// applies its own rules to them.
bool is_inline(std::string_view scheme) { return scheme == "about" || scheme == "blob" || scheme == "data"; }

// Whoever handles these would open a local file or run what the address carries; ivro: is
// the program's own page, which only its own windows show.
constexpr std::array<std::string_view, 9> never_to_desktop{
    "about", "blob", "data", "file", "filesystem", "ivro", "javascript", "resource", "view-source",
};

LinkRoute out_if_asked(const NavigationRequest& request) {
  return request.user_gesture && desktop_may_open(request.scheme) ? LinkRoute::outside : LinkRoute::drop;
}

}  // namespace

bool desktop_may_open(std::string_view scheme) {
  if (scheme.empty()) return false;
  return std::ranges::find(never_to_desktop, scheme) == never_to_desktop.end();
}

LinkRoute route_navigation(const NavigationRequest& request) {
  // The program never opens a second window on the server: what asks for one goes to the
  // desktop, as long as the user asked for it; a page opening windows by itself gets nothing.
  if (request.kind == NavigationKind::new_window) return out_if_asked(request);
  if (is_web(request.scheme)) {
    // A click that leads away from the server, and from the site the window shows (a sign-in
    // page reached by a redirect), goes to the browser. Redirects, form posts and script stay:
    // a login that passes through another origin comes back by them.
    const bool leaves = !request.server_origin && !request.shown_origin;
    if (request.kind == NavigationKind::link_click && request.user_gesture && leaves) return LinkRoute::outside;
    return LinkRoute::stay;
  }
  if (is_inline(request.scheme)) return LinkRoute::stay;
  // mailto:, tel: and every other program's address never replace the page.
  return out_if_asked(request);
}

}  // namespace ivro::shell
