#pragma once

#include <string>
#include <string_view>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/gtk/signal_connection.hpp"

namespace ivro::shell::gtk {

// The program's own message box in one window: what a script of the program's hands to alert()
// (the version message) shows in a modal dialog titled "Acerca de IVRO" with one "Aceptar", not
// in the engine's box titled after the page's address. The program's scripts run in a script
// world of their own, where alert() posts its text to this window instead; the page shares no
// globals with that world and cannot post there, so no page can put up this box.
class ProgramMessage {
 public:
  // `world` is the script world in which the program's scripts run.
  ProgramMessage(GtkWindow* window, WebKitUserContentManager* content_manager, const char* world);
  ProgramMessage(const ProgramMessage&) = delete;
  ProgramMessage& operator=(const ProgramMessage&) = delete;
  ProgramMessage(ProgramMessage&&) = delete;
  ProgramMessage& operator=(ProgramMessage&&) = delete;
  ~ProgramMessage();

  // `script` as run in the program's world: with that world's alert() in place first. Each
  // document gives the world fresh globals, so it goes with every script.
  [[nodiscard]] static std::string with_own_alert(std::string_view script);

 private:
  static gboolean on_message(WebKitUserContentManager* manager, JSCValue* message, WebKitScriptMessageReply* reply,
                             gpointer self) noexcept;
  static void on_response(GtkDialog* dialog, gint response, gpointer self) noexcept;

  void show(const std::string& text);
  void close() noexcept;

  GtkWindow* window_;
  WebKitUserContentManager* content_manager_;
  std::string world_;
  GtkWidget* shown_ = nullptr;
  // Declared last: disconnected before anything it uses goes.
  SignalConnection message_;
};

}  // namespace ivro::shell::gtk
