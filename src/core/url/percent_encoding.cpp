/*
 * Escapes the bytes an EncodeSet selects as "%XX", and decodes such escapes back to bytes in a
 * single pass.
 */
#include "core/url/percent_encoding.hpp"

namespace ivro::url::detail {
namespace {

bool percent_encoded_byte_at(std::string_view input, std::size_t i) {
  // The length test comes first, so a trailing "%4" is no escape and nothing past the end is read.
  return input[i] == '%' && i + 2 < input.size() && is_ascii_hex_digit(input[i + 1]) &&
         is_ascii_hex_digit(input[i + 2]);
}

}  // namespace

void append_percent_encoded(std::string& out, std::string_view utf8, EncodeSet set) {
  static constexpr std::string_view upper_hex = "0123456789ABCDEF";
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    // No set holds '%', so escapes already in the input pass through unchanged.
    if (!in_encode_set(set, byte)) {
      out.push_back(c);
      continue;
    }
    out.push_back('%');
    out.push_back(upper_hex[byte >> 4]);
    out.push_back(upper_hex[byte & 0x0F]);
  }
}

std::string percent_decode(std::string_view input) {
  std::string output;
  output.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (!percent_encoded_byte_at(input, i)) {
      output.push_back(input[i]);
      continue;
    }
    output.push_back(static_cast<char>(hex_value(input[i + 1]) * 16 + hex_value(input[i + 2])));
    // The loop's own ++i passes the '%'; output is not rescanned, so "%2541" gives "%41", not "A".
    i += 2;
  }
  return output;
}

}  // namespace ivro::url::detail
