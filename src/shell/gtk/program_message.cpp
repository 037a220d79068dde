#include "shell/gtk/program_message.hpp"

#include <utility>

#include "shell/dialog_title.hpp"
#include "shell/gtk/callback_cast.hpp"
#include "shell/gtk/script_message.hpp"

namespace ivro::shell::gtk {
namespace {

constexpr const char* message_channel = "ivroProgramMessage";

}  // namespace

ProgramMessage::ProgramMessage(GtkWindow* window, WebKitUserContentManager* content_manager, const char* world)
    : window_(window),
      content_manager_(content_manager),
      world_(world),
      message_(content_manager, answered_message_signal(message_channel).c_str(), as_callback(&on_message), this) {
  webkit_user_content_manager_register_script_message_handler_with_reply(content_manager_, message_channel,
                                                                         world_.c_str());
}

ProgramMessage::~ProgramMessage() {
  message_.disconnect();
  webkit_user_content_manager_unregister_script_message_handler_in_world(content_manager_, message_channel,
                                                                         world_.c_str());
  close();
}

std::string ProgramMessage::with_own_alert(std::string_view script) {
  return std::string("alert = (message) => { window.webkit.messageHandlers.") + message_channel +
         ".postMessage(String(message)); };\n" + std::string(script);
}

gboolean ProgramMessage::on_message(WebKitUserContentManager* /*manager*/, JSCValue* message,
                                    WebKitScriptMessageReply* reply, gpointer self) noexcept {
  try {
    static_cast<ProgramMessage*>(self)->show(script_message_text(message));
    // The program's script does not wait for the box, as a page's alert() would.
    reply_with_json(reply, message, "null");
  } catch (...) {
    // A message that cannot be shown leaves nothing for the user to act on.
    webkit_script_message_reply_return_error_message(reply, "the message could not be shown");
  }
  return TRUE;
}

void ProgramMessage::show(const std::string& text) {
  // One box at a time, brought to the front again when asked for again.
  if (shown_ != nullptr) {
    gtk_window_present(GTK_WINDOW(shown_));
    return;
  }
  shown_ =
      gtk_message_dialog_new(window_, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                             GTK_MESSAGE_INFO, GTK_BUTTONS_NONE, "%s", text.c_str());
  const std::string title(program_message_title);
  gtk_window_set_title(GTK_WINDOW(shown_), title.c_str());
  // A screen reader would otherwise call it by its kind ("Information"), in English.
  atk_object_set_name(gtk_widget_get_accessible(shown_), title.c_str());
  gtk_dialog_add_button(GTK_DIALOG(shown_), "_Aceptar", GTK_RESPONSE_ACCEPT);
  gtk_dialog_set_default_response(GTK_DIALOG(shown_), GTK_RESPONSE_ACCEPT);
  g_signal_connect(shown_, "response", as_callback(&on_response), this);
  gtk_widget_show_all(shown_);
}

void ProgramMessage::on_response(GtkDialog* /*dialog*/, gint /*response*/, gpointer self) noexcept {
  static_cast<ProgramMessage*>(self)->close();
}

void ProgramMessage::close() noexcept {
  if (shown_ == nullptr) return;
  GtkWidget* shown = std::exchange(shown_, nullptr);
  g_signal_handlers_disconnect_by_data(shown, this);
  gtk_widget_destroy(shown);
}

}  // namespace ivro::shell::gtk
