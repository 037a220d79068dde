#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ivro {

namespace shell {
class Shell;
}

// Full path of settings.json; creates the configuration folder when it is missing.
[[nodiscard]] std::expected<std::filesystem::path, std::string> settings_path(const shell::Shell& app);
// The stored address, trimmed and non-empty, or nothing; any problem with the file counts as nothing.
[[nodiscard]] std::optional<std::string> load_server_url(const shell::Shell& app);
[[nodiscard]] std::expected<void, std::string> store_server_url(const shell::Shell& app, std::string_view url);

}  // namespace ivro
