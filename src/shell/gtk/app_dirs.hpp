#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace ivro::shell::gtk {

// The per-user base folders of the XDG base directory rules that this program uses.
enum class UserBase { config, data, cache };

// The base folder ($XDG_CONFIG_HOME, $XDG_DATA_HOME, $XDG_CACHE_HOME, or their defaults under
// $HOME) joined with the application identifier. Nothing is created. Fails with
// "unknown path" when neither the variable nor HOME gives an absolute folder.
[[nodiscard]] std::expected<std::filesystem::path, std::string> app_dir(UserBase base);

}  // namespace ivro::shell::gtk
