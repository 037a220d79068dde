#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ivro::settings {

// The application's configuration folder as the platform reported it: the folder, or why it
// could not be resolved.
using ConfigFolder = std::expected<std::filesystem::path, std::string>;

// A saved file holds one address, some bytes long; a bigger one is not the program's.
inline constexpr std::size_t settings_file_size_limit = 64 * 1024;

// Full path of settings.json. The configuration folder is made the user's alone: created with
// mode 0700 when it is missing, kept from group and others when it exists.
[[nodiscard]] std::expected<std::filesystem::path, std::string> settings_path(const ConfigFolder& folder);
// The stored address, trimmed and non-empty, or nothing; any problem with the file counts as
// nothing, and so does anything but a regular file (or a link to one) of at most
// settings_file_size_limit bytes. While the user has no settings file of her own, an
// administrator's preset decides: the machine policy's address when there is one (trimmed; empty
// counts as none), else the first of the preset folders (most important first) that holds a
// settings file, read by the same rules; those folders are only ever read.
[[nodiscard]] std::optional<std::string> load_server_url(const ConfigFolder& folder,
                                                         std::span<const std::filesystem::path> preset_folders = {},
                                                         std::optional<std::string_view> machine_policy = {});
[[nodiscard]] std::expected<void, std::string> store_server_url(const ConfigFolder& folder, std::string_view url);

}  // namespace ivro::settings
