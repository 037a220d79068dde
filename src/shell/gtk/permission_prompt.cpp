/*
 * Puts a page's permission request to the user in a modal dialog and gives WebKit the answer. The
 * constructor shows the dialog and returns at once; the answer comes later through the response
 * signal. on_response settles the request before it calls done_, and the destructor denies one
 * that was never answered.
 */
#include "shell/gtk/permission_prompt.hpp"

#include <utility>

#include "shell/gtk/callback_cast.hpp"

namespace ivro::shell::gtk {
PermissionPrompt::PermissionPrompt(GtkWindow* parent, WebKitPermissionRequest* request, const std::string& question,
                                   std::function<void(PermissionPrompt&)> done)
    : request_(GObjectPtr<WebKitPermissionRequest>(WEBKIT_PERMISSION_REQUEST(g_object_ref(request)))),
      dialog_(take_ref(
          gtk_message_dialog_new(parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                 GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", "Permiso solicitado"))),
      done_(std::move(done)) {
  GtkWidget* dialog = dialog_.get();
  // The fixed format keeps a percent sign in the question from being read as a conversion.
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", question.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), "Permiso solicitado");
  // A screen reader would otherwise call it by its kind ("Question"), in English.
  atk_object_set_name(gtk_widget_get_accessible(dialog), "Permiso solicitado");
  gtk_dialog_add_button(GTK_DIALOG(dialog), "_Denegar", GTK_RESPONSE_REJECT);
  gtk_dialog_add_button(GTK_DIALOG(dialog), "_Permitir", GTK_RESPONSE_ACCEPT);
  // A key pressed without reading refuses.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_REJECT);
  response_.emplace(dialog, "response", as_callback(&on_response), this);
  gtk_widget_show(dialog);
}

PermissionPrompt::~PermissionPrompt() {
  response_.reset();
  if (!answered_) webkit_permission_request_deny(request_.get());
  gtk_widget_destroy(dialog_.get());
}

void PermissionPrompt::on_response(GtkDialog* /*dialog*/, gint response, gpointer self) noexcept {
  auto* prompt = static_cast<PermissionPrompt*>(self);
  // Set before done_ runs: that call may destroy the prompt, and the destructor would then deny a
  // request already settled.
  prompt->answered_ = true;
  if (response == GTK_RESPONSE_ACCEPT) {
    webkit_permission_request_allow(prompt->request_.get());
  } else {
    // Escape or the window's close button gives GTK_RESPONSE_DELETE_EVENT, which lands here too.
    webkit_permission_request_deny(prompt->request_.get());
  }
  try {
    prompt->done_(*prompt);
  } catch (...) {
    // The answer is given; only the dialog stays until its owner goes.
  }
}

}  // namespace ivro::shell::gtk
