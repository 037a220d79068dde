#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ivro::settings {

// The application's configuration folder as the platform reported it: the folder, or why it
// could not be resolved.
using ConfigFolder = std::expected<std::filesystem::path, std::string>;

// Full path of settings.json; creates the configuration folder when it is missing.
[[nodiscard]] std::expected<std::filesystem::path, std::string> settings_path(const ConfigFolder& folder);
// The stored address, trimmed and non-empty, or nothing; any problem with the file counts as nothing.
[[nodiscard]] std::optional<std::string> load_server_url(const ConfigFolder& folder);
[[nodiscard]] std::expected<void, std::string> store_server_url(const ConfigFolder& folder, std::string_view url);

}  // namespace ivro::settings
