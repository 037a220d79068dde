#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/signal_connection.hpp"

namespace ivro::shell::gtk {

// One question to the user about one request of a page: a modal dialog on the window with
// "Permitir" and "Denegar". Any other end of the dialog, or this object going first, denies.
class PermissionPrompt {
 public:
  // `done` is called once the user has answered; it may destroy this object.
  PermissionPrompt(GtkWindow* parent, WebKitPermissionRequest* request, const std::string& question,
                   std::function<void(PermissionPrompt&)> done);
  PermissionPrompt(const PermissionPrompt&) = delete;
  PermissionPrompt& operator=(const PermissionPrompt&) = delete;
  PermissionPrompt(PermissionPrompt&&) = delete;
  PermissionPrompt& operator=(PermissionPrompt&&) = delete;
  ~PermissionPrompt();

 private:
  static void on_response(GtkDialog* dialog, gint response, gpointer self) noexcept;

  GObjectPtr<WebKitPermissionRequest> request_;
  GObjectPtr<GtkWidget> dialog_;
  std::function<void(PermissionPrompt&)> done_;
  bool answered_ = false;
  // Declared last: disconnected before the dialog goes.
  std::optional<SignalConnection> response_;
};

}  // namespace ivro::shell::gtk
