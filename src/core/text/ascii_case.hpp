#pragma once

#include <algorithm>
#include <string_view>

// Letter case as protocols and file formats mean it: A to Z against a to z, and every other
// byte (UTF-8 included) as it is. Never the C library's, whose answer depends on the locale
// the program runs in.

namespace ivro::ascii {

[[nodiscard]] constexpr char to_lower(char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

[[nodiscard]] constexpr char to_upper(char c) noexcept {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

[[nodiscard]] constexpr bool equal_ignoring_case(std::string_view a, std::string_view b) noexcept {
  return std::ranges::equal(a, b, [](char x, char y) { return to_lower(x) == to_lower(y); });
}

[[nodiscard]] constexpr bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) noexcept {
  return text.size() >= prefix.size() && equal_ignoring_case(text.substr(0, prefix.size()), prefix);
}

static_assert(to_lower('Q') == 'q' && to_lower('q') == 'q' && to_lower('@') == '@' && to_lower('[') == '[');
static_assert(to_upper('q') == 'Q' && to_upper('Q') == 'Q' && to_upper('`') == '`' && to_upper('{') == '{');

}  // namespace ivro::ascii
