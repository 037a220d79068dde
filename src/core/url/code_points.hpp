#pragma once

// The ASCII code-point classes the URL Standard and Infra name, as byte predicates. The parser walks
// UTF-8 bytes (see parser.cpp), so every class here answers false for a byte >= 0x80 unless the
// class includes all non-ASCII code points.

#include <array>
#include <string_view>

namespace ivro::url::detail {

using AsciiTable = std::array<bool, 128>;

// `table` with the listed ASCII characters added.
consteval AsciiTable with(AsciiTable table, std::string_view more) {
  for (char c : more) table[static_cast<unsigned char>(c)] = true;
  return table;
}

constexpr bool is_ascii_digit(int c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_upper_alpha(int c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_ascii_lower_alpha(int c) { return c >= 'a' && c <= 'z'; }
constexpr bool is_ascii_alpha(int c) { return is_ascii_upper_alpha(c) || is_ascii_lower_alpha(c); }
constexpr bool is_ascii_alphanumeric(int c) { return is_ascii_alpha(c) || is_ascii_digit(c); }
constexpr bool is_ascii_hex_digit(int c) {
  return is_ascii_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
// The value of an ASCII hex digit; only called on one.
constexpr int hex_value(int c) {
  if (is_ascii_digit(c)) return c - '0';
  return (c | 0x20) - 'a' + 10;
}

// C0 control or space: U+0000 to U+001F and U+0020.
constexpr bool is_c0_control_or_space(int c) { return c >= 0 && c <= 0x20; }
// ASCII tab or newline: U+0009, U+000A, U+000D.
constexpr bool is_ascii_tab_or_newline(int c) { return c == 0x09 || c == 0x0A || c == 0x0D; }

// Forbidden host code point: U+0000 NULL, U+0009 TAB, U+000A LF, U+000D CR, U+0020 SPACE, #, /, :,
// <, >, ?, @, [, \, ], ^, |.
inline constexpr AsciiTable forbidden_host_table = with(AsciiTable{}, std::string_view("\0\t\n\r #/:<>?@[\\]^|", 17));

constexpr bool is_forbidden_host_code_point(int c) {
  return c >= 0 && c < 128 && forbidden_host_table[static_cast<unsigned>(c)];
}

// Forbidden domain code point: a forbidden host code point, a C0 control, U+0025 (%), or U+007F.
constexpr bool is_forbidden_domain_code_point(int c) {
  return is_forbidden_host_code_point(c) || (c >= 0 && c <= 0x1F) || c == '%' || c == 0x7F;
}

static_assert(is_forbidden_host_code_point('\0') && is_forbidden_host_code_point('^'));
static_assert(is_forbidden_host_code_point('|') && !is_forbidden_host_code_point('%'));
static_assert(is_forbidden_domain_code_point('%') && is_forbidden_domain_code_point(0x01));
static_assert(is_forbidden_domain_code_point(0x7F) && !is_forbidden_domain_code_point('-'));
static_assert(hex_value('F') == 15 && hex_value('a') == 10 && hex_value('7') == 7);

}  // namespace ivro::url::detail
