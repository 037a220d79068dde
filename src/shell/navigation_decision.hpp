#pragma once

#include <string_view>

namespace ivro::shell {

// Where a navigation that a window's web view asks about goes.
enum class NavigationVerdict {
  // The web view loads it, in the window.
  stay,
  // The desktop opens it (a web address in the default browser, mailto: in the mail program);
  // the window keeps its page.
  outside,
  // Nothing happens; the window keeps its page.
  drop,
  // A popup window of the program's shows it, beside the window, which keeps its page.
  popup,
};

// How many popup windows of the program's one window on the server may have open at once:
// the few an application opens side by side, never a page's flood of them.
inline constexpr int most_popups = 3;

enum class NavigationKind {
  // target=_blank: a window of its own.
  new_window,
  // window.open: a window of its own that the page keeps hold of, and it of the page
  // (window.opener).
  opened_window,
  // A link followed in a frame of the window.
  link_click,
  // Anything else: redirects, form posts, script, reloads, frames loading, the program's own moves.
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
  // Whether the window was made for the program's own page (fixed when it is created).
  bool page_window = false;
  // How many popup windows the window on the server has open.
  int popups_open = 0;
};

// The one rule for every navigation of every window, main frame, frames and redirects alike:
// a page window never leaves the program's own page, the server's window never shows it, what
// the user opens away from the server goes to the desktop, and a window the server's page opens
// for itself at the user's click is a popup of the program's.
[[nodiscard]] NavigationVerdict decide_navigation(const NavigationRequest& request);

// Whether the desktop may be asked to open an address of this (lower-case) scheme: a web
// address, or a mail or telephone address. Anything else could start whatever program a
// machine registered for it (remote mounts, package installers, help viewers), so it is never
// handed on.
[[nodiscard]] bool desktop_may_open(std::string_view scheme);

}  // namespace ivro::shell
