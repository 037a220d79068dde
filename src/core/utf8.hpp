#pragma once

#include <cstddef>
#include <optional>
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

}  // namespace ivro::utf8
