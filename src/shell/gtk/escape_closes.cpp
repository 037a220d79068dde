#include "shell/gtk/escape_closes.hpp"

#include <utility>

#include "shell/gtk/callback_cast.hpp"

namespace ivro::shell::gtk {

EscapeCloses::EscapeCloses(GtkWindow* window, std::function<void()> close)
    : window_(window), close_(std::move(close)), keys_(adopt_ref(gtk_accel_group_new())) {
  // The group keeps the closure; a fresh closure is floating and the group sinks it.
  gtk_accel_group_connect(keys_.get(), GDK_KEY_Escape, GdkModifierType{}, GtkAccelFlags{},
                          g_cclosure_new(as_callback(&on_escape), this, nullptr));
  gtk_window_add_accel_group(window_, keys_.get());
}

EscapeCloses::~EscapeCloses() { gtk_window_remove_accel_group(window_, keys_.get()); }

gboolean EscapeCloses::on_escape(GtkAccelGroup* /*group*/, GObject* /*acceleratable*/, guint /*keyval*/,
                                 GdkModifierType /*modifiers*/, gpointer self) noexcept {
  try {
    static_cast<EscapeCloses*>(self)->close_();
  } catch (...) {
    // A window that cannot be closed stays as it is.
  }
  return TRUE;
}

}  // namespace ivro::shell::gtk
