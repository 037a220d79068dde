#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/gtk/signal_connection.hpp"
#include "shell/user_activation.hpp"

namespace ivro::shell::gtk {

// Printing that the page's script asks for (window.print()): the print dialog holds the whole
// window until it is closed, so a page may open it only right after an action of the user's,
// once per action, and never over another dialog of the window; a page that prints on a timer
// gets nothing. The user's own Ctrl+P is not the page's and is no business of this (see
// BrowsingKeys), except that the page cannot add a dialog of its own over hers.
class ScriptPrinting {
 public:
  ScriptPrinting(GtkWindow* window, WebKitWebView* view);

  void user_acted() { activation_.user_acted(); }

 private:
  static gboolean on_print(WebKitWebView* view, WebKitPrintOperation* operation, gpointer self) noexcept;

  GtkWindow* window_;
  UserActivation activation_;
  // Declared last: disconnected before the activation goes.
  SignalConnection print_;
};

}  // namespace ivro::shell::gtk
