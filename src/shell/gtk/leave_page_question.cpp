/*
 * Turns the engine's signal that a page wants to confirm being left into a GTK dialog, and carries
 * the user's choice back to the engine and to the listener. The signal handler takes a reference
 * on the engine's dialog and returns at once; the answer comes later through the response handler,
 * or as "stay" from the destructor or a failure. Those paths all end in settle, which clears both
 * pointers, so the next question can be asked.
 */
#include "shell/gtk/leave_page_question.hpp"

#include <string>
#include <utility>

#include "shell/dialog_title.hpp"
#include "shell/gtk/callback_cast.hpp"

namespace ivro::shell::gtk {
namespace {

constexpr gint stay_response = GTK_RESPONSE_CANCEL;
constexpr gint leave_response = GTK_RESPONSE_ACCEPT;

}  // namespace

LeavePageQuestion::LeavePageQuestion(GtkWindow* window, WebKitWebView* view, Listener listener)
    : window_(window),
      view_(view),
      listener_(std::move(listener)),
      script_dialog_(view, "script-dialog", as_callback(&on_script_dialog), this) {}

LeavePageQuestion::~LeavePageQuestion() {
  script_dialog_.disconnect();
  listener_ = {};
  settle(false);
}

void LeavePageQuestion::present() const {
  if (question_ != nullptr) gtk_window_present(GTK_WINDOW(question_));
}

gboolean LeavePageQuestion::on_script_dialog(WebKitWebView* /*view*/, WebKitScriptDialog* dialog,
                                             gpointer self) noexcept {
  // FALSE leaves alerts, prompts and other script dialogs to whoever handles the signal next; TRUE
  // below claims it.
  if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) return FALSE;
  auto* question = static_cast<LeavePageQuestion*>(self);
  try {
    // One at a time: the engine asks again only once this one is answered.
    if (question->open()) {
      // The newcomer is told "stay" at once, while the question on the screen keeps its own
      // pending answer.
      webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
      return TRUE;
    }
    question->ask(dialog);
    return TRUE;
  } catch (...) {
    // Staying is the answer that loses nothing.
    question->settle(false);
    webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
    return TRUE;
  }
}

void LeavePageQuestion::ask(WebKitScriptDialog* dialog) {
  // Answered later: the engine waits until the reference goes or the dialog is closed.
  dialog_ = webkit_script_dialog_ref(dialog);
  question_ = gtk_message_dialog_new(window_, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                                     "%s", "¿Quieres abandonar esta página?");
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(question_), "%s",
                                           "Es posible que no se guarden los cambios que has hecho.");
  const char* address = webkit_web_view_get_uri(view_);
  const std::string title = speaker_title(address == nullptr ? "" : address);
  gtk_window_set_title(GTK_WINDOW(question_), title.c_str());
  // A screen reader would otherwise call it by its kind ("Question"), in English.
  atk_object_set_name(gtk_widget_get_accessible(question_), title.c_str());
  gtk_dialog_add_button(GTK_DIALOG(question_), "_Permanecer en la página", stay_response);
  gtk_dialog_add_button(GTK_DIALOG(question_), "_Abandonar la página", leave_response);
  gtk_dialog_set_default_response(GTK_DIALOG(question_), stay_response);
  g_signal_connect(question_, "response", as_callback(&on_response), this);
  gtk_widget_show_all(question_);
  // The pointers are already set here, so if the listener throws, the caller's catch can still
  // take the dialog down and answer "stay".
  if (listener_.opened) listener_.opened();
}

void LeavePageQuestion::on_response(GtkDialog* /*dialog*/, gint response, gpointer self) noexcept {
  auto* question = static_cast<LeavePageQuestion*>(self);
  // Closing the dialog with Escape or from its title bar gives GTK_RESPONSE_DELETE_EVENT, not the
  // accept response, so it counts as staying.
  const bool leave = response == leave_response;
  // Settled before the listener hears of it, so open() is already false inside its callback.
  question->settle(leave);
  try {
    if (question->listener_.answered) question->listener_.answered(leave);
  } catch (...) {
  }
}

// Does nothing when no question is open. Each pointer is emptied before its object is let go, so a
// call arriving midway cannot release it twice.
void LeavePageQuestion::settle(bool leave) noexcept {
  if (question_ != nullptr) {
    GtkWidget* shown = std::exchange(question_, nullptr);
    g_signal_handlers_disconnect_by_data(shown, this);
    gtk_widget_destroy(shown);
  }
  if (dialog_ != nullptr) {
    WebKitScriptDialog* asked = std::exchange(dialog_, nullptr);
    // The answer must be set before the close, which lets the waiting engine go on with it; our
    // reference goes last.
    webkit_script_dialog_confirm_set_confirmed(asked, leave ? TRUE : FALSE);
    webkit_script_dialog_close(asked);
    webkit_script_dialog_unref(asked);
  }
}

}  // namespace ivro::shell::gtk
