#pragma once

#include <string>
#include <string_view>

#include "shell/navigation_decision.hpp"

namespace ivro::webview2 {

// What the engine tells of a navigation, put as the shell's navigation rule reads it.
struct EngineNavigation {
  std::string_view uri;
  shell::NavigationKind kind = shell::NavigationKind::other;
  bool user_initiated = false;
  bool redirected = false;
  // Started by the program itself (its Navigate), not by the page.
  bool program_started = false;
};

// The request for `navigation` in a window on `server` showing `shown`. The engine has no
// "link clicked" kind: a top-level navigation the user started, that is neither a redirect
// nor the program's own, and that leaves both the server and the shown site, is taken for a
// link click, so that it goes to the desktop as a clicked link would. `scheme` receives the
// address's scheme, which the request refers to.
[[nodiscard]] shell::NavigationRequest navigation_request(const EngineNavigation& navigation, bool page_window,
                                                          std::string_view server, std::string_view shown,
                                                          std::string& scheme);

}  // namespace ivro::webview2
