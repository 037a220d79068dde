/*
 * Describes the application menu bar as plain data and hands it to the shell in one call. Items of
 * the program's own carry an id from menu_ids, the same constants handle_menu_event compares,
 * while standard items name an action and carry no id. A new custom item therefore needs both an
 * entry here and a branch in that handler.
 */
#include "app/menu.hpp"

#include "shell/menu_model.hpp"
#include "shell/shell.hpp"

namespace ivro {
namespace {

using shell::CustomMenuItem;
using shell::MenuSeparator;
using shell::StandardAction;
using shell::StandardMenuItem;

// Reload is the one item marked as chosen by the reload keys. Labels are the Spanish text on
// screen and can change freely; the ids can't, unless the handler changes too.
shell::Menu program_menu() {
  return {.label = "IVRO",
          .items = {
              CustomMenuItem{.id = std::string(menu_ids::change), .label = "Cambiar servidor…"},
              CustomMenuItem{.id = std::string(menu_ids::reload), .label = "Recargar", .chosen_by_reload_keys = true},
              CustomMenuItem{.id = std::string(menu_ids::open), .label = "Abrir en el navegador"},
              MenuSeparator{},
              CustomMenuItem{.id = std::string(menu_ids::about), .label = "Acerca de IVRO"},
              MenuSeparator{},
              StandardMenuItem{.action = StandardAction::quit, .label = "Salir"},
          }};
}

shell::Menu edit_menu() {
  return {.label = "Editar",
          .items = {
              StandardMenuItem{.action = StandardAction::undo, .label = "Deshacer"},
              StandardMenuItem{.action = StandardAction::redo, .label = "Rehacer"},
              MenuSeparator{},
              StandardMenuItem{.action = StandardAction::cut, .label = "Cortar"},
              StandardMenuItem{.action = StandardAction::copy, .label = "Copiar"},
              StandardMenuItem{.action = StandardAction::paste, .label = "Pegar"},
              StandardMenuItem{.action = StandardAction::select_all, .label = "Seleccionar todo"},
          }};
}

}  // namespace

// The program's menu comes first, then editing. A refusal by the shell is returned as it is, and
// run_setup carries on without a menu.
std::expected<void, std::string> install_app_menu(shell::Shell& app) {
  return app.set_app_menu({.menus = {program_menu(), edit_menu()}});
}

}  // namespace ivro
