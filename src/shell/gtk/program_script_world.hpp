#pragma once

namespace ivro::shell::gtk {

// The program's own scripts run in a script world of their own: the page shares the document
// with them but none of its globals, so it cannot replace what they call (alert, location).
inline constexpr const char* program_script_world = "ivro-program";

}  // namespace ivro::shell::gtk
