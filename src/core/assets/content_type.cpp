/*
 * Picks a content type in two steps: signatures and HTML openings in the bytes are tried first,
 * and the key's extension decides only when they say nothing. An HTML body therefore stays
 * text/html whatever key it was served under.
 */
#include "core/assets/content_type.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "core/text/ascii_case.hpp"

namespace ivro::assets {
namespace {

// Compares as unsigned because char may be signed, and then a byte such as 0x89 would never equal
// its counterpart in the prefix.
bool starts_with_bytes(std::span<const unsigned char> bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                    [](char p, unsigned char b) { return static_cast<unsigned char>(p) == b; });
}

constexpr bool is_sniff_space(unsigned char c) { return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20; }

// The web's content sniffing rule for HTML: after leading white space, one of these openings,
// in any letter case, followed by a space or ">".
bool looks_like_html(std::span<const unsigned char> bytes) {
  // Kept in upper case, since only the input is folded before the comparison.
  static constexpr std::array<std::string_view, 17> openings{
      "<!DOCTYPE HTML", "<HTML",  "<HEAD", "<SCRIPT", "<IFRAME", "<H1", "<DIV", "<FONT", "<TABLE", "<A",
      "<STYLE",         "<TITLE", "<B",    "<BODY",   "<BR",     "<P",  "<!--"};
  const auto first = std::ranges::find_if_not(bytes, is_sniff_space);
  const auto rest = bytes.subspan(static_cast<std::size_t>(first - bytes.begin()));
  return std::ranges::any_of(openings, [rest](std::string_view opening) {
    // One byte must follow the opening. For "<BODY>", "<B" fails because "O" comes next, while
    // "<BODY" passes on ">".
    if (rest.size() <= opening.size()) {
      return false;
    }
    const bool same = std::equal(opening.begin(), opening.end(), rest.begin(),
                                 [](char o, unsigned char b) { return o == ascii::to_upper(static_cast<char>(b)); });
    const unsigned char after = rest[opening.size()];
    return same && (after == ' ' || after == '>');
  });
}

std::optional<std::string> type_from_bytes(std::span<const unsigned char> bytes) {
  if (starts_with_bytes(bytes, "\x89PNG\r\n\x1a\n")) {
    return "image/png";
  }
  if (starts_with_bytes(bytes, "wOF2")) {
    return "application/font-woff";
  }
  if (looks_like_html(bytes)) {
    return "text/html";
  }
  return std::nullopt;
}

std::string type_from_extension(std::string_view key) {
  // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole key is the file.
  // Cutting the folders off first keeps "/v1.2/app" from getting the extension "2/app".
  const std::string_view file = key.substr(key.rfind('/') + 1);
  const std::size_t dot = file.rfind('.');
  const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : file.substr(dot + 1);
  // The match is case-sensitive: "HTML" ends up as plain bytes.
  if (extension == "html") {
    return "text/html";
  }
  if (extension == "js") {
    return "text/javascript";
  }
  if (extension == "css") {
    return "text/css";
  }
  return "application/octet-stream";
}

}  // namespace

std::string content_type_of(std::span<const unsigned char> bytes, std::string_view key) {
  return type_from_bytes(bytes).value_or(type_from_extension(key));
}

}  // namespace ivro::assets
