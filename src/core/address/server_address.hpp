#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace ivro {

// Turns an address as typed into the normalised server address (origin + path without
// trailing "/"), or the Spanish message that tells the user what is wrong.
[[nodiscard]] std::expected<std::string, std::string> normalize_server_url(std::string_view typed);

// The text that normalize_server_url hands to the URL parser: what was typed, trimmed, with
// "https://" in front unless it names http or https already; nothing when only white space was
// typed. The tests hand the same text to the web view's parser, which the built-in page uses.
[[nodiscard]] std::optional<std::string> server_url_parser_input(std::string_view typed);

}  // namespace ivro
