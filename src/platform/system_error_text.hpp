#pragma once

#include <string>
#include <system_error>

namespace ivro::platform {

// The operating system's text for an error, as messages show it: "<message> (os error N)".
[[nodiscard]] std::string system_error_text(std::error_code error);

}  // namespace ivro::platform
