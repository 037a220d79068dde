#include "shell/gtk/window_printing.hpp"

#include "shell/gtk/callback_cast.hpp"
#include "shell/gtk/gobject_ptr.hpp"

namespace ivro::shell::gtk {

WindowPrinting::WindowPrinting(GtkWindow* window, WebKitWebView* view)
    : window_(window), view_(view), print_(view, "print", as_callback(&on_print), this) {}

WindowPrinting::~WindowPrinting() {
  if (pending_ != 0) g_source_remove(pending_);
}

void WindowPrinting::user_prints() {
  (void)activation_.take();
  open_dialog();
}

// Always answered as done: the engine shows nothing of its own.
gboolean WindowPrinting::on_print(WebKitWebView* /*view*/, WebKitPrintOperation* /*operation*/,
                                  gpointer self) noexcept {
  auto* printing = static_cast<WindowPrinting*>(self);
  if (printing->activation_.take()) printing->open_dialog();
  return TRUE;
}

void WindowPrinting::open_dialog() {
  if (pending_ == 0 && !*showing_) pending_ = g_idle_add(on_idle, this);
}

gboolean WindowPrinting::on_idle(gpointer self) noexcept {
  auto* printing = static_cast<WindowPrinting*>(self);
  printing->pending_ = 0;
  // Held for the dialog's own loop, in which the window, and this, may go.
  const std::shared_ptr<bool> showing = printing->showing_;
  auto operation = adopt_ref(webkit_print_operation_new(printing->view_));
  auto parent = take_ref(GTK_WIDGET(printing->window_));
  *showing = true;
  (void)webkit_print_operation_run_dialog(operation.get(), GTK_WINDOW(parent.get()));
  *showing = false;
  return G_SOURCE_REMOVE;
}

}  // namespace ivro::shell::gtk
