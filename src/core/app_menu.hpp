#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace ivro {

namespace shell {
class Shell;
}

// Builds the "IVRO" / "Editar" menu bar and installs it as the application menu.
[[nodiscard]] std::expected<void, std::string> install_app_menu(shell::Shell& app);
// What a custom menu item does, by its exact id.
void handle_menu_event(shell::Shell& app, std::string_view id);

}  // namespace ivro
