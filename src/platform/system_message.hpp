#pragma once

#include <string>
#include <system_error>

namespace ivro::platform {

// The operating system's own message for an error, in UTF-8, without a trailing line break.
// Each platform defines it in its folder.
[[nodiscard]] std::string system_message(std::error_code error);

}  // namespace ivro::platform
