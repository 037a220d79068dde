/*
 * Trims Unicode white space from both ends of UTF-8 text by shrinking a view, so the result points
 * into the caller's bytes and must not outlive them.
 */
#include "core/text/white_space.hpp"

#include <cstddef>

#include "core/text/utf8.hpp"

namespace ivro {
namespace {

// Every White_Space code point takes at most three bytes in UTF-8.
constexpr std::size_t longest_white_space_encoding = 3;

std::size_t leading_white_space(std::string_view text) {
  std::size_t offset = 0;
  // Decoding yields nothing at the end of the text as well as at an ill-formed byte, so either
  // ends the loop.
  while (auto code_point = utf8::decode_at(text, offset)) {
    if (!is_white_space(code_point->value)) break;
    offset += code_point->length;
  }
  return offset;
}

// Length of the white space code point that ends `text`, or 0 when it ends otherwise.
std::size_t trailing_white_space_length(std::string_view text) {
  // Tries ever longer endings: for C2 A0, the lone A0 is refused, then both bytes decode to U+00A0
  // and 2 is returned.
  for (std::size_t length = 1; length <= longest_white_space_encoding && length <= text.size(); ++length) {
    auto code_point = utf8::decode_at(text, text.size() - length);
    // The code point must reach the very end. With a space followed by FF, length 2 decodes just
    // the space; without this comparison the bad byte would be trimmed too.
    if (code_point && code_point->length == length) {
      return is_white_space(code_point->value) ? length : 0;
    }
  }
  return 0;
}

}  // namespace

bool is_white_space(char32_t code_point) {
  switch (code_point) {
    case 0x0009:
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0020:
    case 0x0085:
    case 0x00A0:
    case 0x1680:
    case 0x2000:
    case 0x2001:
    case 0x2002:
    case 0x2003:
    case 0x2004:
    case 0x2005:
    case 0x2006:
    case 0x2007:
    case 0x2008:
    case 0x2009:
    case 0x200A:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return false;
  }
}

std::string_view trim_white_space(std::string_view text) {
  text.remove_prefix(leading_white_space(text));
  while (std::size_t length = trailing_white_space_length(text)) {
    text.remove_suffix(length);
  }
  return text;
}

}  // namespace ivro
