#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace ivro {

namespace shell {
class Shell;
}

// The application menu: its items, building it, and what its items do.

// The ids of the program's own menu items, as the menu carries them and the handler compares them.
namespace menu_ids {
inline constexpr std::string_view change = "change";
inline constexpr std::string_view reload = "reload";
inline constexpr std::string_view open = "open";
inline constexpr std::string_view about = "about";
}  // namespace menu_ids

// Builds the "IVRO" / "Editar" menu bar and installs it as the application menu.
[[nodiscard]] std::expected<void, std::string> install_app_menu(shell::Shell& app);
// What a custom menu item does, by its exact id.
void handle_menu_event(shell::Shell& app, std::string_view id);

}  // namespace ivro
