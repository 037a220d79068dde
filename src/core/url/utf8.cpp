#include "core/url/utf8.hpp"

#include <unicode/unistr.h>

#include <algorithm>

namespace ivro::url::detail {

std::string to_well_formed_utf8(std::string_view bytes) {
  if (is_ascii(bytes)) return std::string(bytes);
  // ICU replaces each maximal ill-formed subsequence with one U+FFFD, as the Encoding
  // Standard's decoder does.
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), static_cast<int32_t>(bytes.size())))
      .toUTF8String(out);
  return out;
}

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace ivro::url::detail
