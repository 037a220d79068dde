#pragma once

#include <string>

#include <webkit2/webkit2.h>

#include "shell/navigation_decision.hpp"

namespace ivro::shell::gtk {

// What the engine tells of a navigation it asks about, put as the shell's navigation rule
// reads it. `window` is the kind of window the navigation asks for (new_window, opened_window),
// or `other` for one in the web view itself. `server` is the window's stored server address.
// The scheme is the toolkit's interned copy, which lives as long as the program.
[[nodiscard]] NavigationRequest navigation_request(WebKitWebView* view, WebKitNavigationAction* action,
                                                   NavigationKind window, bool page_window, const std::string& server);

}  // namespace ivro::shell::gtk
