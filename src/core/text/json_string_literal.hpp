#pragma once

#include <string>
#include <string_view>

namespace ivro {

// The text as an RFC 8259 string literal, quotes included, for scripts handed to a web view:
// only '"', '\\' and control characters below U+0020 are escaped; '/', U+007F and every
// non-ASCII character pass unchanged.
[[nodiscard]] std::string json_string_literal(std::string_view text);

}  // namespace ivro
