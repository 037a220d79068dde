#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/dialog_run.hpp"
#include "shell/gtk/signal_connection.hpp"

namespace ivro::shell::gtk {

// The page's alert, confirm and prompt, put to the user in dialogs of the program's: titled by
// who speaks ("127.0.0.1:1880 dice"), answered with "Aceptar" and "Cancelar", the prompt's field
// filled with the page's text. The engine's own boxes are English, titled "JavaScript - " and
// the address. A dialog holds up the page's script until it is answered, and nothing else: it
// is not modal, so the menu bar and the window's close keep working, and a page that opens
// dialogs in a loop is offered to be stopped (see DialogRun). The leave-page question is
// LeavePageQuestion's.
class PageDialogs {
 public:
  PageDialogs(GtkWindow* window, WebKitWebView* view);
  PageDialogs(const PageDialogs&) = delete;
  PageDialogs& operator=(const PageDialogs&) = delete;
  PageDialogs(PageDialogs&&) = delete;
  PageDialogs& operator=(PageDialogs&&) = delete;
  // A dialog still open is answered as cancelled.
  ~PageDialogs();

  // Answers an open dialog as cancelled, as browsers do when the user closes or reloads a page
  // that has one open: the page's script goes on, and can answer what comes next.
  void dismiss() noexcept;

 private:
  static gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer self) noexcept;
  static void on_response(GtkDialog* dialog, gint response, gpointer self) noexcept;
  static gboolean on_user_input(GtkWidget* widget, GdkEvent* event, gpointer self) noexcept;
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) noexcept;
  static void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                        gpointer self) noexcept;

  void show(WebKitScriptDialog* dialog, bool offer_stop);
  // Gives the page its answer and closes the dialog.
  void settle(bool accepted) noexcept;

  GtkWindow* window_;
  WebKitWebView* view_;
  DialogRun run_;
  // The engine's dialog while it is open (a reference of ours), the dialog showing it, and in
  // that dialog the prompt's field and the choice to stop the page's dialogs, when it has them.
  WebKitScriptDialog* asked_ = nullptr;
  GtkWidget* shown_ = nullptr;
  GtkWidget* field_ = nullptr;
  GtkWidget* stop_ = nullptr;
  // Declared last: disconnected before anything they use goes.
  SignalConnection script_dialog_;
  SignalConnection button_press_;
  SignalConnection key_press_;
  SignalConnection load_changed_;
  SignalConnection terminated_;
};

}  // namespace ivro::shell::gtk
