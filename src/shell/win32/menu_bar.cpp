/*
 * Turns the menu model into a Win32 menu bar with its keyboard shortcuts, and turns a command
 * number back into the item it stands for. The numbers are stored nowhere: building hands them out
 * in model order from `first_menu_command`, and the lookup counts through the model again. Both
 * must therefore see the same model and skip the same items. Keys and scripts of the edit actions
 * come from one table, so a shortcut and its menu item cannot drift apart.
 */
#include "shell/win32/menu_bar.hpp"

#include <variant>
#include <vector>

#include "platform/wide_text.hpp"

namespace ivro::shell::win32 {
namespace {

struct EditShortcut {
  std::string_view script;
  char key;  // with the Control key
};

std::optional<EditShortcut> edit_shortcut(StandardAction action) {
  switch (action) {
    case StandardAction::undo:
      return EditShortcut{"document.execCommand(\"undo\")", 'Z'};
    case StandardAction::redo:
      return EditShortcut{"document.execCommand(\"redo\")", 'Y'};
    case StandardAction::cut:
      return EditShortcut{"document.execCommand(\"cut\")", 'X'};
    case StandardAction::copy:
      return EditShortcut{"document.execCommand(\"copy\")", 'C'};
    case StandardAction::paste:
      return EditShortcut{"document.execCommand(\"paste\")", 'V'};
    case StandardAction::select_all:
      return EditShortcut{"document.execCommand(\"selectAll\")", 'A'};
    // Not an edit action, so its item gets no shortcut here and edit_script() has nothing to run
    // for it.
    case StandardAction::quit:
      break;
  }
  return std::nullopt;
}

// A menu shows "&" as the mark of an access key; the labels have none, so each is doubled.
std::wstring menu_text(std::string_view label) {
  // "Cut & paste" becomes "Cut && paste", which the menu draws with a single "&".
  std::wstring text;
  for (wchar_t c : platform::wide_from_utf8(label)) {
    if (c == L'&') text += L'&';
    text += c;
  }
  return text;
}

std::expected<void, std::string> append(HMENU menu, UINT flags, UINT_PTR id, const std::wstring& text) {
  if (AppendMenuW(menu, flags, id, text.c_str()) == 0) return std::unexpected("a menu item could not be added");
  return {};
}

}  // namespace

std::expected<WindowMenu, std::string> build_window_menu(const MenuBar& model) {
  platform::MenuHandle bar(CreateMenu());
  if (!bar) return std::unexpected("the menu bar could not be created");
  std::vector<ACCEL> shortcuts;
  UINT command = first_menu_command;
  for (const Menu& menu : model.menus) {
    platform::MenuHandle popup(CreatePopupMenu());
    if (!popup) return std::unexpected("a menu could not be created");
    for (const MenuItem& item : menu.items) {
      std::expected<void, std::string> added;
      if (std::holds_alternative<MenuSeparator>(item)) {
        // A separator uses up no number, and menu_item_for_command() relies on that: in custom
        // item, separator, standard item, the two items get consecutive numbers.
        added = append(popup.get(), MF_SEPARATOR, 0, L"");
      } else if (const auto* custom = std::get_if<CustomMenuItem>(&item)) {
        added = append(popup.get(), MF_STRING, command++, menu_text(custom->label));
      } else {
        const auto& standard = std::get<StandardMenuItem>(item);
        std::wstring text = menu_text(standard.label);
        if (auto shortcut = edit_shortcut(standard.action)) {
          // The tab moves the rest into the menu's shortcut column. This is display text; the key
          // itself works through the accelerator table.
          text += L"\tCtrl+";
          text += static_cast<wchar_t>(shortcut->key);
          // For a letter the virtual key code equals its capital, so the character can be used as
          // it is. `command` has not advanced yet, so the key sends the same number as the item
          // added next.
          shortcuts.push_back({FVIRTKEY | FCONTROL, static_cast<WORD>(shortcut->key), static_cast<WORD>(command)});
        }
        added = append(popup.get(), MF_STRING, command++, text);
      }
      if (!added) return std::unexpected(added.error());
    }
    // The bar owns the menu from here on.
    if (auto added = append(bar.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(popup.get()), menu_text(menu.label));
        !added) {
      // `popup` still owns the menu when adding it fails, so returning destroys it. After a
      // success it must let go, or the menu would be destroyed twice.
      return std::unexpected(added.error());
    }
    (void)popup.release();
  }
  platform::AcceleratorHandle table;
  // Windows makes no empty accelerator table, so a model without edit items leaves `table` null,
  // which is not an error.
  if (!shortcuts.empty()) {
    table.reset(CreateAcceleratorTableW(shortcuts.data(), static_cast<int>(shortcuts.size())));
    if (!table) return std::unexpected("the keyboard shortcuts could not be created");
  }
  return WindowMenu{std::move(bar), std::move(table)};
}

// The result points into `model` and holds as long as its items stay where they are.
const MenuItem* menu_item_for_command(const MenuBar& model, UINT command) {
  UINT next = first_menu_command;
  for (const Menu& menu : model.menus) {
    for (const MenuItem& item : menu.items) {
      if (std::holds_alternative<MenuSeparator>(item)) continue;
      if (next++ == command) return &item;
    }
  }
  // Reached by numbers below the first command or past the last item.
  return nullptr;
}

std::optional<std::string_view> edit_script(StandardAction action) {
  if (auto shortcut = edit_shortcut(action)) return shortcut->script;
  return std::nullopt;
}

}  // namespace ivro::shell::win32
