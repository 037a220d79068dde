/*
 * Turns the menu model into GTK widgets: build_menu_bar walks the menus, and std::visit picks the
 * MenuBuilder overload for each item. A click and a keyboard shortcut both raise "activate" on the
 * item's widget, so both reach the caller's handler through on_item_activate. The accelerator
 * group filled here is returned beside the bar, because the shortcuts work only once the window
 * carries that group.
 */
#include "shell/gtk/menu_bar.hpp"

#include <memory>
#include <optional>
#include <utility>

#include <webkit2/webkit2.h>

#include "shell/gtk/callback_cast.hpp"

namespace ivro::shell::gtk {
namespace {

struct ItemClosure {
  // Shared by the closures of one menu bar, so the handler lives until the last of them is freed.
  std::shared_ptr<const MenuItemHandler> handler;
  MenuItem item;
};

void on_item_activate(GtkMenuItem* /*widget*/, gpointer data) noexcept {
  // An exception must not unwind into GTK's C frames; leaving this noexcept function would end the
  // program.
  try {
    const auto& closure = *static_cast<const ItemClosure*>(data);
    (*closure.handler)(closure.item);
  } catch (...) {
    // A failing menu action leaves nothing for the user to act on.
  }
}

void free_item_closure(gpointer data, GClosure* /*closure*/) noexcept { delete static_cast<ItemClosure*>(data); }

struct MenuBuilder {
  std::shared_ptr<const MenuItemHandler> handler;
  GtkAccelGroup* shortcuts;

  GtkWidget* labelled_item(const std::string& label, const MenuItem& item) const {
    GtkWidget* widget = gtk_menu_item_new_with_label(label.c_str());
    // The closure belongs to the signal connection: GLib calls free_item_closure when the
    // connection goes, at the latest with the widget.
    g_signal_connect_data(widget, "activate", as_callback(&on_item_activate), new ItemClosure{handler, item},
                          free_item_closure, GConnectFlags{});
    return widget;
  }

  GtkWidget* operator()(const CustomMenuItem& custom) const { return labelled_item(custom.label, custom); }

  GtkWidget* operator()(const StandardMenuItem& standard) const {
    GtkWidget* widget = labelled_item(standard.label, standard);
    // Copy, for example, yields GDK_KEY_c and so gets Ctrl+C; quit yields nothing and stays
    // without a shortcut, though choosing it still calls the handler.
    if (auto edit = edit_action(standard.action)) {
      gtk_widget_add_accelerator(widget, "activate", shortcuts, edit->key, GDK_CONTROL_MASK, GTK_ACCEL_VISIBLE);
    }
    return widget;
  }

  GtkWidget* operator()(const MenuSeparator&) const { return gtk_separator_menu_item_new(); }
};

}  // namespace

std::optional<EditAction> edit_action(StandardAction action) {
  switch (action) {
    case StandardAction::undo:
      return EditAction{WEBKIT_EDITING_COMMAND_UNDO, GDK_KEY_z};
    case StandardAction::redo:
      return EditAction{WEBKIT_EDITING_COMMAND_REDO, GDK_KEY_y};
    case StandardAction::cut:
      return EditAction{WEBKIT_EDITING_COMMAND_CUT, GDK_KEY_x};
    case StandardAction::copy:
      return EditAction{WEBKIT_EDITING_COMMAND_COPY, GDK_KEY_c};
    case StandardAction::paste:
      return EditAction{WEBKIT_EDITING_COMMAND_PASTE, GDK_KEY_v};
    case StandardAction::select_all:
      return EditAction{WEBKIT_EDITING_COMMAND_SELECT_ALL, GDK_KEY_a};
    case StandardAction::quit:
      return std::nullopt;
  }
  // Reached only by a value that matches no enumerator; without a default case, compilers can warn
  // when a new one is left out.
  return std::nullopt;
}

WindowMenuBar build_menu_bar(const MenuBar& model, const MenuItemHandler& on_activate) {
  WindowMenuBar result{.bar = take_ref(gtk_menu_bar_new()), .shortcuts = adopt_ref(gtk_accel_group_new())};
  const MenuBuilder builder{std::make_shared<const MenuItemHandler>(on_activate), result.shortcuts.get()};

  for (const Menu& menu : model.menus) {
    GtkWidget* submenu = gtk_menu_new();
    gtk_menu_set_accel_group(GTK_MENU(submenu), result.shortcuts.get());
    for (const MenuItem& item : menu.items) {
      // The new widget's reference is floating and the menu takes it over, so nothing is released
      // here.
      gtk_menu_shell_append(GTK_MENU_SHELL(submenu), std::visit(builder, item));
    }
    GtkWidget* top = gtk_menu_item_new_with_label(menu.label.c_str());
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), submenu);
    gtk_menu_shell_append(GTK_MENU_SHELL(result.bar.get()), top);
  }
  gtk_widget_show_all(result.bar.get());
  return result;
}

}  // namespace ivro::shell::gtk
