#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace ivro::shell::gtk {

// Asks the desktop to open the address with its default handler. GIO hands the address over
// as one argument of the handler's command line; no command interpreter reads it.
[[nodiscard]] std::expected<void, std::string> launch_default_handler(std::string_view uri);

}  // namespace ivro::shell::gtk
