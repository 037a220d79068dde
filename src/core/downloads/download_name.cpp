/*
 * Makes file names from text the server controls, and picks the folder they go to. A suggested
 * name passes through a fixed chain: last path part, character filter, leading dots, length limit,
 * fallback. A name from an address is percent-decoded and then enters the same chain. Shortening
 * and numbering share extension_start, so both treat the same tail as the extension.
 */
#include "core/downloads/download_name.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

#include "core/text/ascii_case.hpp"
#include "core/text/utf8.hpp"
#include "core/text/white_space.hpp"

namespace ivro {
namespace {

// Extensions longer than this are part of the name, not a type, when a name is shortened.
constexpr std::size_t longest_kept_extension = 32;

// U+200E and U+200F are direction marks; the two ranges hold the embedding, override and isolate
// controls.
bool is_dropped(char32_t code_point) {
  const bool control = code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F);
  const bool reordering = code_point == 0x200E || code_point == 0x200F ||
                          (code_point >= 0x202A && code_point <= 0x202E) ||
                          (code_point >= 0x2066 && code_point <= 0x2069);
  return control || reordering;
}

std::string_view last_part(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string without_dropped_characters(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (std::size_t offset = 0; offset < text.size();) {
    auto code_point = utf8::decode_at(text, offset);
    if (!code_point) {
      // Skips a single byte, so that decoding picks up again at the next valid character after a
      // broken sequence.
      ++offset;
      continue;
    }
    if (!is_dropped(code_point->value)) kept.append(text.substr(offset, code_point->length));
    offset += code_point->length;
  }
  return kept;
}

std::string_view without_leading_dots(std::string_view text) {
  // Trims again after each dot, because removing one can expose white space and then another dot:
  // " . .perfil" becomes "perfil".
  for (text = trim_white_space(text); text.starts_with('.'); text = trim_white_space(text)) {
    text.remove_prefix(1);
  }
  return text;
}

bool has_white_space(std::string_view text) {
  for (std::size_t offset = 0; offset < text.size();) {
    auto code_point = utf8::decode_at(text, offset);
    if (!code_point) return false;
    if (is_white_space(code_point->value)) return true;
    offset += code_point->length;
  }
  return false;
}

// Where the extension starts, or the size of the name when it has none.
std::size_t extension_start(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // A dot at either end starts no extension. In "version 2.0 final" the last dot is followed by "0
  // final", whose space rules it out too.
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size() || has_white_space(name.substr(dot))) {
    return name.size();
  }
  constexpr std::string_view tar = ".tar";
  // The strict comparison demands something before ".tar": "a.tar.gz" has its last dot at 5 and
  // splits at 1, while ".tar.gz" has it at 4 and splits there.
  if (dot > tar.size() && ascii::equal_ignoring_case(name.substr(dot - tar.size(), tar.size()), tar)) {
    return dot - tar.size();
  }
  return dot;
}

// The start of the code point that holds byte `limit`, so that a cut there splits none.
std::size_t code_point_boundary(std::string_view text, std::size_t limit) {
  while (limit > 0 && (static_cast<unsigned char>(text[limit]) & 0xC0U) == 0x80U) --limit;
  return limit;
}

std::string shortened(std::string name) {
  if (name.size() <= longest_download_name) return name;
  std::size_t extension = extension_start(name);
  // An overlong extension is treated as part of the stem, so `room` never falls below 168.
  if (name.size() - extension > longest_kept_extension) extension = name.size();
  // A 300-byte name ending in ".pdf" leaves room for 196 bytes of stem. `room` is always less than
  // the name's size here, which code_point_boundary needs to read the byte at the limit.
  const std::size_t room = longest_download_name - (name.size() - extension);
  std::string_view stem = std::string_view(name).substr(0, code_point_boundary(name, room));
  // The cut may fall just after a space, which would otherwise stay before the extension or at the
  // end.
  stem = trim_white_space(stem);
  return std::string(stem) + name.substr(extension);
}

// Appending an empty part adds a trailing separator, so "/home/u" and "/home/u/" compare equal
// once normalised.
std::filesystem::path as_folder(const std::filesystem::path& path) { return (path / "").lexically_normal(); }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char lower = ascii::to_lower(c);
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}

// "%41" as "A"; a "%" without two hexadecimal digits after it stays as it is, as in URLs.
std::string percent_decoded(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text: in "%41" the last one is at i + 2 = 2, below the size
    // of 3.
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      decoded += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

}  // namespace

std::string plain_download_name(std::string_view suggested) {
  // Filtering comes before the dots are stripped, since a dropped character in front of a dot
  // would otherwise shield it. The result needs a variable of its own because without_leading_dots
  // returns a view into it.
  const std::string filtered = without_dropped_characters(last_part(suggested));
  std::string name = shortened(std::string(without_leading_dots(filtered)));
  if (name.empty()) return std::string(fallback_download_name);
  return name;
}

std::string download_name_from_path(std::string_view path) {
  const std::size_t separator = path.find_last_of('/');
  // Splits before decoding, but an escaped slash still can't bring in a folder: "a%2Fb.pdf"
  // decodes to "a/b.pdf", and plain_download_name keeps "b.pdf".
  const std::string_view segment = separator == std::string_view::npos ? path : path.substr(separator + 1);
  return plain_download_name(percent_decoded(segment));
}

std::string numbered_download_name(std::string_view plain, unsigned number) {
  if (number == 0) return std::string(plain);
  const std::size_t extension = extension_start(plain);
  return std::string(plain.substr(0, extension)) + " (" + std::to_string(number) + ")" +
         std::string(plain.substr(extension));
}

std::filesystem::path download_folder_for(const std::optional<std::filesystem::path>& configured,
                                          const std::filesystem::path& home) {
  if (configured && configured->is_absolute() && as_folder(*configured) != as_folder(home)) return *configured;
  return home / home_download_folder;
}

}  // namespace ivro
