#include "core/assets/asset_path.hpp"

#include <unicode/unistr.h>

#include <algorithm>
#include <optional>

namespace ivro::assets {
namespace {

std::optional<unsigned char> hex_value(char c) {
  if (c >= '0' && c <= '9') {
    return static_cast<unsigned char>(c - '0');
  }
  if (c >= 'a' && c <= 'f') {
    return static_cast<unsigned char>(c - 'a' + 10);
  }
  if (c >= 'A' && c <= 'F') {
    return static_cast<unsigned char>(c - 'A' + 10);
  }
  return std::nullopt;
}

// A "%" not followed by two hex digits stays as it is, like any other byte.
std::string percent_decode_bytes(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const auto high = hex_value(text[i + 1]);
      const auto low = hex_value(text[i + 2]);
      if (high && low) {
        bytes.push_back(static_cast<char>((*high << 4) | *low));
        i += 2;
        continue;
      }
    }
    bytes.push_back(text[i]);
  }
  return bytes;
}

std::string replace_invalid_utf8(const std::string& bytes) {
  // ICU substitutes U+FFFD for each maximal ill-formed subsequence.
  std::string text;
  icu::UnicodeString::fromUTF8(bytes).toUTF8String(text);
  return text;
}

}  // namespace

std::string request_name(std::string_view request_path) {
  if (request_path.ends_with('/')) {
    request_path.remove_suffix(1);
  }
  std::string path = replace_invalid_utf8(percent_decode_bytes(request_path));
  if (path.empty()) {
    return "index.html";
  }
  if (path.front() == '/') {
    path.erase(0, 1);
  }
  return path;
}

std::string asset_key(std::string_view name) {
  std::string key;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
    const std::string_view segment = name.substr(start, end - start);
    if (!segment.empty() && segment != ".") {
      key += '/';
      key += segment;
    }
    start = end + 1;
  }
  return key.empty() ? "/" : key;
}

}  // namespace ivro::assets
