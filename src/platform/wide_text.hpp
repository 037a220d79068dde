#pragma once

#include <string>
#include <string_view>

namespace ivro::platform {

// UTF-8 to and from the UTF-16 text of the Windows API. Ill-formed input turns into U+FFFD.
[[nodiscard]] std::wstring wide_from_utf8(std::string_view utf8);
[[nodiscard]] std::string utf8_from_wide(std::wstring_view wide);

}  // namespace ivro::platform
