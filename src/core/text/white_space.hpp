#pragma once

#include <string_view>

namespace ivro {

// The Unicode White_Space property (25 code points).
[[nodiscard]] bool is_white_space(char32_t code_point);

// Drops White_Space code points from both ends of UTF-8 text. Trimming stops at the first
// byte that is not part of a well-formed code point, so such bytes are never removed.
[[nodiscard]] std::string_view trim_white_space(std::string_view text);

}  // namespace ivro
