#include "core/text/utf8.hpp"

#include <unicode/urename.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace ivro::utf8 {
namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0U) == 0x80U; }

}  // namespace

std::optional<CodePoint> decode_at(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[offset]);
  std::size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;  // below this the form is overlong
  if (lead < 0x80U) return CodePoint{lead, 1};
  if ((lead & 0xE0U) == 0xC0U) {
    length = 2, value = lead & 0x1FU, smallest = 0x80;
  } else if ((lead & 0xF0U) == 0xE0U) {
    length = 3, value = lead & 0x0FU, smallest = 0x800;
  } else if ((lead & 0xF8U) == 0xF0U) {
    length = 4, value = lead & 0x07U, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() - offset < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[offset + i]);
    if (!is_continuation(byte)) return std::nullopt;
    value = (value << 6U) | (byte & 0x3FU);
  }
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return CodePoint{value, length};
}

bool is_valid(std::string_view text) {
  for (std::size_t offset = 0; offset < text.size();) {
    auto code_point = decode_at(text, offset);
    if (!code_point) return false;
    offset += code_point->length;
  }
  return true;
}

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string to_well_formed(std::string_view bytes) {
  if (is_ascii(bytes) || is_valid(bytes)) return std::string(bytes);
  // ICU's C interface (the one every platform's ICU offers) replaces each maximal ill-formed
  // subsequence with one substitute character, as the Encoding Standard's decoder does.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX / 2)) return {};
  const auto length = static_cast<int32_t>(bytes.size());
  std::vector<UChar> units(bytes.size());
  int32_t unit_count = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(units.data(), length, &unit_count, bytes.data(), length, 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return {};
  // Each unit takes at most three bytes; a U+FFFD for a single bad byte is the worst case.
  std::string out(static_cast<std::size_t>(unit_count) * 3, '\0');
  int32_t out_length = 0;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &out_length, units.data(), unit_count, &status);
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<std::size_t>(out_length));
  return out;
}

}  // namespace ivro::utf8
