#pragma once

#include <list>
#include <optional>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/gtk/permission_prompt.hpp"
#include "shell/gtk/signal_connection.hpp"

namespace ivro::shell::gtk {

// What the page in one web view may do beyond showing itself. From the origin of the server
// the window shows, notifications are allowed and become the application's desktop
// notifications, and each request for the camera, the microphone or the location is put to
// the user; from any other origin all of these are refused without asking. Every other request
// is left to the engine.
class PagePermissions {
 public:
  // `server` is the address of the server the window shows (empty: none), kept up to date by
  // the window as the program moves it to another server.
  PagePermissions(WebKitWebView* view, GtkWindow* window, const std::string& server);
  PagePermissions(const PagePermissions&) = delete;
  PagePermissions& operator=(const PagePermissions&) = delete;
  PagePermissions(PagePermissions&&) = delete;
  PagePermissions& operator=(PagePermissions&&) = delete;
  ~PagePermissions() = default;

 private:
  static gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer self) noexcept;
  static gboolean on_show_notification(WebKitWebView* view, WebKitNotification* notification, gpointer self) noexcept;

  // The host of the page's origin when that is the server's; nothing for any other page.
  [[nodiscard]] std::optional<std::string> server_host_of_page() const;
  [[nodiscard]] bool decide(WebKitPermissionRequest* request);
  void show(WebKitNotification* notification) const;

  WebKitWebView* view_;
  GtkWindow* window_;
  const std::string& server_;
  std::list<PermissionPrompt> prompts_;
  // Declared last: disconnected before anything they use goes.
  SignalConnection permission_request_;
  SignalConnection show_notification_;
};

}  // namespace ivro::shell::gtk
