#pragma once

#include <functional>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/gtk/signal_connection.hpp"

namespace ivro::shell::gtk {

// The question a page asks before it is left (its "beforeunload" handler), put to the user in
// a dialog of the program's: it names the page's host, answers in Spanish, and is not modal, so
// the menu bar and the window's own close keep working while it is open. The engine's own
// question is an English box inside the page whose answer the program never learns; this one
// tells the window what the user chose, so that neither the navigation guard nor a close can
// overrule "stay". The page's other dialogs are PageDialogs'.
class LeavePageQuestion {
 public:
  struct Listener {
    // The question is on the screen; the page waits for its answer.
    std::function<void()> opened;
    // The user chose to leave the page, or to stay on it.
    std::function<void(bool leave)> answered;
  };

  LeavePageQuestion(GtkWindow* window, WebKitWebView* view, Listener listener);
  LeavePageQuestion(const LeavePageQuestion&) = delete;
  LeavePageQuestion& operator=(const LeavePageQuestion&) = delete;
  LeavePageQuestion(LeavePageQuestion&&) = delete;
  LeavePageQuestion& operator=(LeavePageQuestion&&) = delete;
  // A question still open is answered "stay", without telling the listener.
  ~LeavePageQuestion();

  [[nodiscard]] bool open() const { return dialog_ != nullptr; }
  // Brings an open question to the front.
  void present() const;

 private:
  static gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer self) noexcept;
  static void on_response(GtkDialog* dialog, gint response, gpointer self) noexcept;

  void ask(WebKitScriptDialog* dialog);
  // Gives the page its answer and closes the question; true when the user chose to leave.
  void settle(bool leave) noexcept;

  GtkWindow* window_;
  WebKitWebView* view_;
  Listener listener_;
  // The engine's question while it is open (a reference of ours), and the dialog showing it.
  WebKitScriptDialog* dialog_ = nullptr;
  GtkWidget* question_ = nullptr;
  SignalConnection script_dialog_;
};

}  // namespace ivro::shell::gtk
