#include "shell/gtk/page_first_window.hpp"

#include <webkit2/webkit2.h>

#include "shell/gtk/gobject_ptr.hpp"

namespace ivro::shell::gtk {
namespace {

// The key that opens the menu bar, as the toolkit's settings name it (F10 unless changed).
bool is_menu_bar_key(GtkWidget* window, const GdkEventKey* event) {
  gchar* setting = nullptr;
  g_object_get(gtk_widget_get_settings(window), "gtk-menu-bar-accel", &setting, nullptr);
  const GCharPtr accelerator(setting);
  if (!accelerator) return false;
  guint key = 0;
  GdkModifierType modifiers{};
  gtk_accelerator_parse(accelerator.get(), &key, &modifiers);
  const auto held =
      static_cast<GdkModifierType>(event->state & static_cast<guint>(gtk_accelerator_get_default_mod_mask()));
  return key != 0 && gdk_keyval_to_lower(event->keyval) == gdk_keyval_to_lower(key) && held == modifiers;
}

// A web view whose page's process has stopped answering would keep every key for good.
bool focus_on_stalled_page(GtkWindow* window) {
  GtkWidget* focus = gtk_window_get_focus(window);
  return focus != nullptr && WEBKIT_IS_WEB_VIEW(focus) &&
         webkit_web_view_get_is_web_process_responsive(WEBKIT_WEB_VIEW(focus)) == 0;
}

gboolean key_press_page_first(GtkWidget* widget, GdkEventKey* event) noexcept {
  GtkWindow* window = GTK_WINDOW(widget);
  // The window's own keys come first for the menu bar's key, whatever the page does with keys,
  // and for every key while the page does not answer: the way to the menu is always open.
  // The menu opens here and now, so the keys typed right after it go to the menu.
  if ((is_menu_bar_key(widget, event) || focus_on_stalled_page(window)) && gtk_window_activate_key(window, event)) {
    return TRUE;
  }
  if (gtk_window_propagate_key_event(window, event)) return TRUE;
  if (gtk_window_activate_key(window, event)) return TRUE;
  // What the toolkit does last as well: the window's own key bindings (moving the focus, the
  // default button). The focus widget is not asked twice, which would hand the key to the page
  // once more.
  return gtk_bindings_activate_event(G_OBJECT(widget), event);
}

void init_class(gpointer window_class, gpointer /*data*/) noexcept {
  GTK_WIDGET_CLASS(window_class)->key_press_event = key_press_page_first;
}

GType page_first_window_type() {
  // A window type of its own, differing from the toolkit's only in the order above.
  static const GType type =
      g_type_register_static_simple(GTK_TYPE_WINDOW, "IvroPageFirstWindow", sizeof(GtkWindowClass), init_class,
                                    sizeof(GtkWindow), nullptr, GTypeFlags{});
  return type;
}

}  // namespace

GtkWidget* page_first_window_new() {
  return GTK_WIDGET(g_object_new(page_first_window_type(), "type", GTK_WINDOW_TOPLEVEL, nullptr));
}

}  // namespace ivro::shell::gtk
