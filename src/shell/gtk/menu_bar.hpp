#pragma once

#include <functional>
#include <optional>

#include <gtk/gtk.h>

#include "shell/gtk/gobject_ptr.hpp"
#include "shell/menu_model.hpp"

namespace ivro::shell::gtk {

// What a standard edit item does in the focused web content, and its Control-key shortcut.
struct EditAction {
  const char* command;  // one of the web view's editing commands
  guint key;
};

// The edit action of a standard item, or nothing for an item that is not an edit (quit).
[[nodiscard]] std::optional<EditAction> edit_action(StandardAction action);

// Called with the item the user chose (by click or by its keyboard shortcut).
using MenuItemHandler = std::function<void(const MenuItem&)>;

// One window's menu bar: the widget and the keyboard shortcuts the window must carry.
struct WindowMenuBar {
  GObjectPtr<GtkWidget> bar;
  GObjectPtr<GtkAccelGroup> shortcuts;
};

// Builds the widgets of the menu model. Labels are shown exactly as given (no access keys);
// the edit items carry their Control-key shortcuts.
[[nodiscard]] WindowMenuBar build_menu_bar(const MenuBar& model, const MenuItemHandler& on_activate);

}  // namespace ivro::shell::gtk
