#pragma once

#include <string>

#include <webkit2/webkit2.h>

#include "shell/navigation_decision.hpp"

namespace ivro::shell::gtk {

// What the engine tells of a navigation it asks about, put as the shell's navigation rule
// reads it. `server` is the window's stored server address. The scheme is the toolkit's
// interned copy, which lives as long as the program.
[[nodiscard]] NavigationRequest navigation_request(WebKitWebView* view, WebKitNavigationAction* action, bool new_window,
                                                   bool page_window, const std::string& server);

}  // namespace ivro::shell::gtk
