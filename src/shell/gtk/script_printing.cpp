#include "shell/gtk/script_printing.hpp"

#include "shell/gtk/callback_cast.hpp"

namespace ivro::shell::gtk {
namespace {

// Whether a modal dialog of the program's sits on `window` (a print dialog among them).
bool modal_dialog_on(GtkWindow* window) {
  GList* toplevels = gtk_window_list_toplevels();
  bool found = false;
  for (GList* item = toplevels; item != nullptr && !found; item = item->next) {
    auto* candidate = GTK_WINDOW(item->data);
    found = gtk_window_get_transient_for(candidate) == window && gtk_window_get_modal(candidate) != 0 &&
            gtk_widget_get_visible(GTK_WIDGET(candidate)) != 0;
  }
  g_list_free(toplevels);
  return found;
}

}  // namespace

ScriptPrinting::ScriptPrinting(GtkWindow* window, WebKitWebView* view)
    : window_(window), print_(view, "print", as_callback(&on_print), this) {}

// Left to the engine's own dialog when the page may print; answered as done otherwise.
gboolean ScriptPrinting::on_print(WebKitWebView* /*view*/, WebKitPrintOperation* /*operation*/,
                                  gpointer self) noexcept {
  auto* printing = static_cast<ScriptPrinting*>(self);
  return modal_dialog_on(printing->window_) || !printing->activation_.take() ? TRUE : FALSE;
}

}  // namespace ivro::shell::gtk
