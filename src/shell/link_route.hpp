#pragma once

#include <string_view>

namespace ivro::shell {

// What the window that shows the user's server does with a navigation its page asks for.
enum class LinkRoute {
  // The web view loads it, in the window.
  stay,
  // The desktop opens it (a web address in the default browser, mailto: in the mail program);
  // the window keeps its page.
  outside,
  // Nothing happens; the window keeps its page.
  drop,
};

enum class NavigationKind {
  // target=_blank, window.open: a window of its own.
  new_window,
  // A link followed in a frame of the window.
  link_click,
  // Anything else: redirects, form posts, script, reloads, the program's own moves.
  other,
};

struct NavigationRequest {
  NavigationKind kind = NavigationKind::other;
  // Set by the engine only while it handles what the user did (a click, a key).
  bool user_gesture = false;
  // The address's scheme, in lower case.
  std::string_view scheme;
  // Whether the address has the origin of the stored server, and of the page the window shows.
  bool server_origin = false;
  bool shown_origin = false;
};

[[nodiscard]] LinkRoute route_navigation(const NavigationRequest& request);

// Whether the desktop may be asked to open an address of this (lower-case) scheme: a web
// address, or one of another program's (mailto:, tel:). Never an address that names local
// files, carries its own content or script, or belongs to the program itself.
[[nodiscard]] bool desktop_may_open(std::string_view scheme);

}  // namespace ivro::shell
