#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace ivro::shell::gtk {

// The per-user base folders of the XDG base directory rules that this program uses.
enum class UserBase { config, data, cache };

// The base folder ($XDG_CONFIG_HOME, $XDG_DATA_HOME, $XDG_CACHE_HOME, or their defaults under
// $HOME) joined with the application identifier. Nothing is created. Fails with
// "unknown path" when neither the variable nor HOME gives an absolute folder.
[[nodiscard]] std::expected<std::filesystem::path, std::string> app_dir(UserBase base);

// The system configuration folders ($XDG_CONFIG_DIRS in its order, "/etc/xdg" when it is unset
// or empty) joined with the application identifier; relative entries are skipped.
[[nodiscard]] std::vector<std::filesystem::path> system_config_dirs();

}  // namespace ivro::shell::gtk
