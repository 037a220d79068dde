#include "core/text/json_string_literal.hpp"

namespace ivro {
namespace {

// Only the escapes JSON demands: everything else, '/' and U+2028 included, reaches the
// script as it was, so the web view sees exactly the text it was given.
void append_escaped(std::string& out, char c) {
  static constexpr char hex_digits[] = "0123456789abcdef";
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      break;
  }
  auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20) {
    out += "\\u00";
    out += hex_digits[byte >> 4];
    out += hex_digits[byte & 0x0f];
    return;
  }
  out += c;
}

}  // namespace

std::string json_string_literal(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char c : text) append_escaped(out, c);
  out += '"';
  return out;
}

}  // namespace ivro
