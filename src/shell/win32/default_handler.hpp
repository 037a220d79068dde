#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace ivro::shell::win32 {

// Asks the Windows shell to open the address with the program registered for its scheme. The
// address is the one thing handed over, as the item to open: no command line is built from
// it and no command interpreter reads it. Returns once the launch is requested.
[[nodiscard]] std::expected<void, std::string> launch_default_handler(std::string_view uri);

}  // namespace ivro::shell::win32
