#pragma once

// Percent-encode sets and the percent-encoding and -decoding of the URL Standard.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/url/code_points.hpp"

namespace ivro::url::detail {

// The percent-encode sets the basic URL parser uses. Every set holds all code points above U+007E,
// so for UTF-8 input a byte >= 0x80 is always encoded and only ASCII needs a table.
enum class EncodeSet : std::uint8_t { c0_control, fragment, query, special_query, path, userinfo };

namespace sets {
// C0 control percent-encode set: C0 controls and all code points greater than U+007E (~).
consteval AsciiTable c0_control() {
  AsciiTable table{};
  for (unsigned c = 0; c <= 0x1F; ++c) table[c] = true;
  table[0x7F] = true;
  return table;
}
inline constexpr AsciiTable c0_control_set = c0_control();
// Fragment: the C0 control set and U+0020 SPACE, ", <, >, `.
inline constexpr AsciiTable fragment_set = with(c0_control_set, " \"<>`");
// Query: the C0 control set and U+0020 SPACE, ", #, <, >.
inline constexpr AsciiTable query_set = with(c0_control_set, " \"#<>");
// Special-query: the query set and '.
inline constexpr AsciiTable special_query_set = with(query_set, "'");
// Path: the query set and ?, ^, `, {, }. (^ joined this set in 2025.)
inline constexpr AsciiTable path_set = with(query_set, "?^`{}");
// Userinfo: the path set and /, :, ;, =, @, [ to ] inclusive, |.
inline constexpr AsciiTable userinfo_set = with(path_set, "/:;=@[\\]|");
}  // namespace sets

constexpr const AsciiTable& table_of(EncodeSet set) {
  switch (set) {
    case EncodeSet::c0_control:
      return sets::c0_control_set;
    case EncodeSet::fragment:
      return sets::fragment_set;
    case EncodeSet::query:
      return sets::query_set;
    case EncodeSet::special_query:
      return sets::special_query_set;
    case EncodeSet::path:
      return sets::path_set;
    case EncodeSet::userinfo:
      return sets::userinfo_set;
  }
  return sets::c0_control_set;
}

constexpr bool in_encode_set(EncodeSet set, unsigned char byte) { return byte >= 0x80 || table_of(set)[byte]; }

static_assert(in_encode_set(EncodeSet::c0_control, 0x00) && in_encode_set(EncodeSet::c0_control, 0x7F));
static_assert(!in_encode_set(EncodeSet::c0_control, '~') && !in_encode_set(EncodeSet::c0_control, ' '));
static_assert(in_encode_set(EncodeSet::c0_control, 0x80) && in_encode_set(EncodeSet::c0_control, 0xFF));
static_assert(in_encode_set(EncodeSet::fragment, '`') && !in_encode_set(EncodeSet::fragment, '#'));
static_assert(in_encode_set(EncodeSet::query, '#') && !in_encode_set(EncodeSet::query, '`'));
static_assert(!in_encode_set(EncodeSet::query, '\'') && in_encode_set(EncodeSet::special_query, '\''));
static_assert(in_encode_set(EncodeSet::path, '^') && in_encode_set(EncodeSet::path, '?'));
static_assert(!in_encode_set(EncodeSet::query, '^') && !in_encode_set(EncodeSet::path, '%'));
static_assert(in_encode_set(EncodeSet::userinfo, '\\') && in_encode_set(EncodeSet::userinfo, '|'));
static_assert(!in_encode_set(EncodeSet::userinfo, '%') && !in_encode_set(EncodeSet::userinfo, '&'));
static_assert(!in_encode_set(EncodeSet::path, '/') && in_encode_set(EncodeSet::userinfo, '/'));

// UTF-8 percent-encode: appends the UTF-8 bytes `utf8`, each byte in `set` as "%XX" (upper hex).
void append_percent_encoded(std::string& out, std::string_view utf8, EncodeSet set);

// Percent-decode a byte sequence: "%XX" with two hex digits becomes that byte; anything else stays.
[[nodiscard]] std::string percent_decode(std::string_view input);

}  // namespace ivro::url::detail
