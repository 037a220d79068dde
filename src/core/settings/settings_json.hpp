#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace ivro {

// The stored address as the settings file holds it, untrimmed, or nothing when the text is
// not a usable settings file: not UTF-8, a byte-order mark, anything but JSON white space
// around the value, or a value other than an object with exactly one string member
// "server_url" (other members skipped) or an array of exactly one string.
[[nodiscard]] std::optional<std::string> read_settings_json(std::string_view text);

// The settings file's bytes for an address: pretty JSON, two-space indent, line feeds, no final
// line feed, non-ASCII written as UTF-8. Fails with the JSON writer's description.
[[nodiscard]] std::expected<std::string, std::string> write_settings_json(std::string_view server_url);

}  // namespace ivro
