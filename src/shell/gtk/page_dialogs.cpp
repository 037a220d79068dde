#include "shell/gtk/page_dialogs.hpp"

#include <string>
#include <utility>

#include "shell/dialog_title.hpp"
#include "shell/gtk/callback_cast.hpp"

namespace ivro::shell::gtk {
namespace {

constexpr gint cancel_response = GTK_RESPONSE_CANCEL;
constexpr gint accept_response = GTK_RESPONSE_ACCEPT;

bool is_page_dialog(WebKitScriptDialogType type) {
  return type == WEBKIT_SCRIPT_DIALOG_ALERT || type == WEBKIT_SCRIPT_DIALOG_CONFIRM ||
         type == WEBKIT_SCRIPT_DIALOG_PROMPT;
}

// The engine's answer to a dialog: a confirm's yes or no, a prompt's text or none. An alert
// has nothing to answer.
void answer(WebKitScriptDialog* dialog, bool accepted, const char* text) {
  switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
      webkit_script_dialog_confirm_set_confirmed(dialog, accepted ? TRUE : FALSE);
      break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      // Left unset, the page's prompt() returns null, as for "Cancelar".
      if (accepted) webkit_script_dialog_prompt_set_text(dialog, text);
      break;
    default:
      break;
  }
}

}  // namespace

PageDialogs::PageDialogs(GtkWindow* window, WebKitWebView* view)
    : window_(window),
      view_(view),
      script_dialog_(view, "script-dialog", as_callback(&on_script_dialog), this),
      button_press_(view, "button-press-event", as_callback(&on_user_input), this),
      key_press_(view, "key-press-event", as_callback(&on_user_input), this),
      load_changed_(view, "load-changed", as_callback(&on_load_changed), this),
      terminated_(view, "web-process-terminated", as_callback(&on_web_process_terminated), this) {}

PageDialogs::~PageDialogs() {
  script_dialog_.disconnect();
  settle(false);
}

void PageDialogs::dismiss() noexcept { settle(false); }

gboolean PageDialogs::on_script_dialog(WebKitWebView* /*view*/, WebKitScriptDialog* dialog, gpointer self) noexcept {
  if (!is_page_dialog(webkit_script_dialog_get_dialog_type(dialog))) return FALSE;
  auto* dialogs = static_cast<PageDialogs*>(self);
  try {
    // One at a time: a page's script waits for its dialog, so a second one comes from
    // elsewhere in the page and is answered at once.
    if (dialogs->asked_ != nullptr) return TRUE;
    switch (dialogs->run_.next()) {
      case DialogTurn::suppress:
        return TRUE;
      case DialogTurn::show:
        dialogs->show(dialog, false);
        return TRUE;
      case DialogTurn::show_with_stop:
        dialogs->show(dialog, true);
        return TRUE;
    }
  } catch (...) {
    dialogs->settle(false);
  }
  // Handled without a dialog on the screen: the engine takes it as cancelled.
  return TRUE;
}

void PageDialogs::show(WebKitScriptDialog* dialog, bool offer_stop) {
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
  // Answered later: the engine waits until the reference goes or the dialog is closed.
  asked_ = webkit_script_dialog_ref(dialog);
  shown_ = gtk_message_dialog_new(window_, GTK_DIALOG_DESTROY_WITH_PARENT,
                                  type == WEBKIT_SCRIPT_DIALOG_ALERT ? GTK_MESSAGE_INFO : GTK_MESSAGE_QUESTION,
                                  GTK_BUTTONS_NONE, "%s", webkit_script_dialog_get_message(dialog));
  const char* address = webkit_web_view_get_uri(view_);
  const std::string title = speaker_title(address == nullptr ? "" : address);
  gtk_window_set_title(GTK_WINDOW(shown_), title.c_str());
  // A screen reader would otherwise call it by its kind ("Information"), in English.
  atk_object_set_name(gtk_widget_get_accessible(shown_), title.c_str());
  GtkWidget* message_area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(shown_));
  if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
    field_ = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(field_), webkit_script_dialog_prompt_get_default_text(dialog));
    gtk_entry_set_activates_default(GTK_ENTRY(field_), TRUE);
    gtk_box_pack_start(GTK_BOX(message_area), field_, FALSE, FALSE, 0);
  }
  if (offer_stop) {
    stop_ = gtk_check_button_new_with_mnemonic("_No permitir más diálogos de esta página");
    gtk_box_pack_start(GTK_BOX(message_area), stop_, FALSE, FALSE, 0);
  }
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT) gtk_dialog_add_button(GTK_DIALOG(shown_), "_Cancelar", cancel_response);
  gtk_dialog_add_button(GTK_DIALOG(shown_), "_Aceptar", accept_response);
  gtk_dialog_set_default_response(GTK_DIALOG(shown_), accept_response);
  g_signal_connect(shown_, "response", as_callback(&on_response), this);
  gtk_widget_show_all(shown_);
  // Enter answers "Aceptar", and in a prompt types over the page's text, which shows selected;
  // the dialog would otherwise give the focus to the first thing it holds, the choice to stop.
  gtk_widget_grab_focus(field_ != nullptr ? field_
                                          : gtk_dialog_get_widget_for_response(GTK_DIALOG(shown_), accept_response));
}

void PageDialogs::on_response(GtkDialog* /*dialog*/, gint response, gpointer self) noexcept {
  static_cast<PageDialogs*>(self)->settle(response == accept_response);
}

void PageDialogs::settle(bool accepted) noexcept {
  if (shown_ != nullptr) {
    if (stop_ != nullptr && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(stop_))) run_.stop();
    if (asked_ != nullptr) answer(asked_, accepted, field_ == nullptr ? "" : gtk_entry_get_text(GTK_ENTRY(field_)));
    GtkWidget* shown = std::exchange(shown_, nullptr);
    field_ = nullptr;
    stop_ = nullptr;
    g_signal_handlers_disconnect_by_data(shown, this);
    gtk_widget_destroy(shown);
  }
  if (asked_ != nullptr) {
    WebKitScriptDialog* asked = std::exchange(asked_, nullptr);
    webkit_script_dialog_close(asked);
    webkit_script_dialog_unref(asked);
  }
}

// Seen before the page gets the event: what the user does in the page ends a row of dialogs.
gboolean PageDialogs::on_user_input(GtkWidget* /*widget*/, GdkEvent* /*event*/, gpointer self) noexcept {
  static_cast<PageDialogs*>(self)->run_.user_acted();
  return FALSE;
}

void PageDialogs::on_load_changed(WebKitWebView* /*view*/, WebKitLoadEvent event, gpointer self) noexcept {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto* dialogs = static_cast<PageDialogs*>(self);
  // A dialog of the page that was left has no one left to answer.
  dialogs->settle(false);
  dialogs->run_.page_changed();
}

void PageDialogs::on_web_process_terminated(WebKitWebView* /*view*/, WebKitWebProcessTerminationReason /*reason*/,
                                            gpointer self) noexcept {
  auto* dialogs = static_cast<PageDialogs*>(self);
  dialogs->settle(false);
  dialogs->run_.page_changed();
}

}  // namespace ivro::shell::gtk
