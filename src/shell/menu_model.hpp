#pragma once

#include <string>
#include <variant>
#include <vector>

namespace ivro::shell {

// Items whose action the shell performs itself; the program only chooses their labels.
enum class StandardAction { quit, undo, redo, cut, copy, paste, select_all };

struct CustomMenuItem {
  std::string id;
  std::string label;
  // Also chosen by the reload keys (F5, Ctrl+R) of a window on an outside page. The menu shows
  // no shortcut beside it.
  bool chosen_by_reload_keys = false;
};

struct StandardMenuItem {
  StandardAction action;
  std::string label;
};

struct MenuSeparator {};

using MenuItem = std::variant<CustomMenuItem, StandardMenuItem, MenuSeparator>;

struct Menu {
  std::string label;
  std::vector<MenuItem> items;
};

struct MenuBar {
  std::vector<Menu> menus;
};

// The item that the reload keys choose, when the bar has one.
[[nodiscard]] inline const MenuItem* reload_keys_item(const MenuBar& bar) {
  for (const Menu& menu : bar.menus) {
    for (const MenuItem& item : menu.items) {
      const auto* custom = std::get_if<CustomMenuItem>(&item);
      if (custom != nullptr && custom->chosen_by_reload_keys) return &item;
    }
  }
  return nullptr;
}

}  // namespace ivro::shell
