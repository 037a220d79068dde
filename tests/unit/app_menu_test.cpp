/*
 * Runs install_app_menu against a FakeShell and inspects the menu bar that the fake then holds.
 * outline flattens the bar into lines of text, with action_name supplying the word for each
 * standard action, so one comparison covers labels, ids, order and separators. The second test
 * makes the fake refuse the menu and expects its error back.
 */
#include "app/menu.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_shell.hpp"
#include "support/temp_dir.hpp"

namespace ivro {
namespace {

using testing::FakeShell;
using testing::TempDir;

// Without a default label, a compiler that warns about unhandled enumerators can point out a new
// action. The final "?" answers for a value outside the enumerators.
std::string action_name(shell::StandardAction action) {
  switch (action) {
    case shell::StandardAction::quit:
      return "quit";
    case shell::StandardAction::undo:
      return "undo";
    case shell::StandardAction::redo:
      return "redo";
    case shell::StandardAction::cut:
      return "cut";
    case shell::StandardAction::copy:
      return "copy";
    case shell::StandardAction::paste:
      return "paste";
    case shell::StandardAction::select_all:
      return "select_all";
  }
  return "?";
}

// One line per menu and per entry, so that the whole tree compares in one go.
std::vector<std::string> outline(const shell::MenuBar& bar) {
  std::vector<std::string> lines;
  for (const auto& menu : bar.menus) {
    lines.push_back("menu " + menu.label);
    for (const auto& item : menu.items) {
      if (const auto* custom = std::get_if<shell::CustomMenuItem>(&item)) {
        lines.push_back("  custom " + custom->id + " " + custom->label +
                        (custom->chosen_by_reload_keys ? " [reload keys]" : ""));
      } else if (const auto* standard = std::get_if<shell::StandardMenuItem>(&item)) {
        lines.push_back("  standard " + action_name(standard->action) + " " + standard->label);
      } else {
        // Reached by every item that is neither custom nor standard, so a further kind of item
        // would also print as a separator.
        lines.push_back("  ---");
      }
    }
  }
  return lines;
}

TEST(AppMenu, InstallsTheTwoMenusExactly) {
  // Declared before the shell so that the folder outlives it: locals are destroyed in reverse
  // order.
  TempDir dir;
  FakeShell app{dir.path()};
  auto result = install_app_menu(app);
  ASSERT_TRUE(result.has_value()) << result.error();
  // Stops the test here when no menu was set, because the next statement dereferences the
  // optional.
  ASSERT_TRUE(app.menu().has_value());
  EXPECT_EQ(outline(*app.menu()), (std::vector<std::string>{
                                      "menu IVRO",
                                      "  custom change Cambiar servidor\u2026",
                                      "  custom reload Recargar [reload keys]",
                                      "  custom open Abrir en el navegador",
                                      "  ---",
                                      "  custom about Acerca de IVRO",
                                      "  ---",
                                      "  standard quit Salir",
                                      "menu Editar",
                                      "  standard undo Deshacer",
                                      "  standard redo Rehacer",
                                      "  ---",
                                      "  standard cut Cortar",
                                      "  standard copy Copiar",
                                      "  standard paste Pegar",
                                      "  standard select_all Seleccionar todo",
                                  }));
}

TEST(AppMenu, ReturnsTheFacilitysError) {
  TempDir dir;
  FakeShell app{dir.path()};
  // Must come before the install call. The same text has to come back unchanged, and the fake must
  // be left without a menu.
  app.fail_menu("no se pudo crear el menú");
  auto result = install_app_menu(app);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "no se pudo crear el menú");
  EXPECT_FALSE(app.menu().has_value());
}

}  // namespace
}  // namespace ivro
