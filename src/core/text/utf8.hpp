#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ivro::utf8 {

struct CodePoint {
  char32_t value;
  std::size_t length;  // bytes taken by its encoding
};

// The code point whose encoding starts at `offset`, or nothing when the bytes there are not
// well-formed UTF-8 (overlong forms, surrogates and values past U+10FFFF are refused).
[[nodiscard]] std::optional<CodePoint> decode_at(std::string_view text, std::size_t offset);

[[nodiscard]] bool is_valid(std::string_view text);

[[nodiscard]] bool is_ascii(std::string_view text);

// The bytes with every ill-formed subsequence replaced by U+FFFD, as the Encoding Standard's
// UTF-8 decoder does. The URL parser works on scalar value strings; this turns any byte string
// into the UTF-8 form of one.
[[nodiscard]] std::string to_well_formed(std::string_view bytes);

}  // namespace ivro::utf8
