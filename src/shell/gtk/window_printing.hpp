#pragma once

#include <memory>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/gtk/signal_connection.hpp"
#include "shell/user_activation.hpp"

namespace ivro::shell::gtk {

// A window's print dialog, and who may open it: the user with Ctrl+P at any time, and the page
// (window.print()) only right after an action of hers, once per action; a page that prints on
// a timer gets nothing. The dialog holds the whole window until it is closed, so there is only
// ever one: asked for again while it is up or about to come up, nothing more happens. The page
// never gets the engine's own dialog, which would run inside the engine's call and keep the
// page waiting on it; its print() returns at once and the program's dialog follows.
class WindowPrinting {
 public:
  WindowPrinting(GtkWindow* window, WebKitWebView* view);
  WindowPrinting(const WindowPrinting&) = delete;
  WindowPrinting& operator=(const WindowPrinting&) = delete;
  WindowPrinting(WindowPrinting&&) = delete;
  WindowPrinting& operator=(WindowPrinting&&) = delete;
  ~WindowPrinting();

  // A key of the user's, or the release of her click: not its press, since a print dialog
  // opened between the two would take the release, and with it the click, from the page.
  void user_acted() { activation_.user_acted(); }
  // The user prints the page herself (Ctrl+P). The key she pressed for it is hers, not the
  // page's to print with once her dialog is closed.
  void user_prints();

 private:
  static gboolean on_print(WebKitWebView* view, WebKitPrintOperation* operation, gpointer self) noexcept;
  static gboolean on_idle(gpointer self) noexcept;
  void open_dialog();

  GtkWindow* window_;
  WebKitWebView* view_;
  UserActivation activation_;
  // The dialog runs a loop of its own until it is closed; it comes up once the event that asked
  // for it is over, not inside it.
  guint pending_ = 0;
  // Outlives this while the dialog's loop runs: the window may go meanwhile.
  std::shared_ptr<bool> showing_ = std::make_shared<bool>(false);
  // Declared last: disconnected before the activation goes.
  SignalConnection print_;
};

}  // namespace ivro::shell::gtk
