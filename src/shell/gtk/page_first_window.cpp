#include "shell/gtk/page_first_window.hpp"

namespace ivro::shell::gtk {
namespace {

gboolean key_press_page_first(GtkWidget* widget, GdkEventKey* event) noexcept {
  GtkWindow* window = GTK_WINDOW(widget);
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
