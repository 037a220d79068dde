#pragma once

#include <functional>

#include <gtk/gtk.h>

#include "shell/gtk/gobject_ptr.hpp"

namespace ivro::shell::gtk {

// Escape closes a window that is a dialog of another, as it closes any dialog: a keyboard
// shortcut of the window, so the page sees the key first and one it uses closes nothing.
class EscapeCloses {
 public:
  EscapeCloses(GtkWindow* window, std::function<void()> close);
  EscapeCloses(const EscapeCloses&) = delete;
  EscapeCloses& operator=(const EscapeCloses&) = delete;
  EscapeCloses(EscapeCloses&&) = delete;
  EscapeCloses& operator=(EscapeCloses&&) = delete;
  ~EscapeCloses();

 private:
  static gboolean on_escape(GtkAccelGroup* group, GObject* acceleratable, guint keyval, GdkModifierType modifiers,
                            gpointer self) noexcept;

  GtkWindow* window_;
  std::function<void()> close_;
  GObjectPtr<GtkAccelGroup> keys_;
};

}  // namespace ivro::shell::gtk
