#include "core/url/utf8.hpp"

#include <algorithm>

namespace ivro::url::detail {
namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

struct LeadByte {
  int continuation_bytes = 0;  // 0: not a valid lead byte
  unsigned char lower = 0x80;  // bounds of the first continuation byte
  unsigned char upper = 0xBF;
};

// The Encoding Standard's UTF-8 decoder, first step: what a lead byte asks of the bytes after it
// (the bounds exclude overlong forms, surrogates and values above U+10FFFF).
constexpr LeadByte lead_byte(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {1};
  if (byte == 0xE0) return {2, 0xA0, 0xBF};
  if (byte == 0xED) return {2, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {2};
  if (byte == 0xF0) return {3, 0x90, 0xBF};
  if (byte == 0xF4) return {3, 0x80, 0x8F};
  if (byte >= 0xF1 && byte <= 0xF3) return {3};
  return {};
}

}  // namespace

std::string to_well_formed_utf8(std::string_view bytes) {
  if (is_ascii(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      out.push_back(bytes[i++]);
      continue;
    }
    const LeadByte lead = lead_byte(byte);
    // Take continuation bytes while they fit; a byte that does not fit starts the next sequence.
    std::size_t taken = 1;
    while (lead.continuation_bytes > 0 && taken <= static_cast<std::size_t>(lead.continuation_bytes) &&
           i + taken < bytes.size()) {
      const auto next = static_cast<unsigned char>(bytes[i + taken]);
      const unsigned char lower = taken == 1 ? lead.lower : 0x80;
      const unsigned char upper = taken == 1 ? lead.upper : 0xBF;
      if (next < lower || next > upper) break;
      ++taken;
    }
    if (lead.continuation_bytes > 0 && taken == static_cast<std::size_t>(lead.continuation_bytes) + 1) {
      out.append(bytes.substr(i, taken));
    } else {
      out.append(replacement_character);
    }
    i += taken;
  }
  return out;
}

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace ivro::url::detail
