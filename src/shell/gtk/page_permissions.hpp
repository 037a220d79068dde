#pragma once

#include <map>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/question_bar.hpp"
#include "shell/gtk/signal_connection.hpp"
#include "shell/notification_rule.hpp"
#include "shell/page_permissions_rule.hpp"

namespace ivro::shell::gtk {

// What the page in one web view may do beyond showing itself: use the camera, the microphone
// or the location, and send notifications, which become the application's desktop
// notifications. Who may ask and when the user is asked is PermissionMemory's rule; the
// questions go to the window's question bar, where the requests of a page that asks the same
// thing many times (from each of its frames, again after each refusal) share one question.
// Every other request is left to the engine.
//
// The engine does not say which frame asks, so the origin that asks is known in two halves:
// the window knows the origin of the document it committed last (never the address it is on
// its way to, which would judge the page before by the page after), and a script in every
// frame keeps a frame whose origin differs from that document's from asking at all.
class PagePermissions {
 public:
  // `server` is the address of the server the window shows (empty: none), kept up to date by
  // the window as the program moves it to another server.
  PagePermissions(WebKitWebView* view, GtkWindow* window, QuestionBar& questions, const std::string& server);
  PagePermissions(const PagePermissions&) = delete;
  PagePermissions& operator=(const PagePermissions&) = delete;
  PagePermissions(PagePermissions&&) = delete;
  PagePermissions& operator=(PagePermissions&&) = delete;
  // Refuses what still waits for an answer. The question bar must still be there.
  ~PagePermissions();

 private:
  // The requests that wait for the answer to one question.
  struct Asking {
    std::string origin;
    QuestionBar::Ticket ticket = 0;
    std::vector<GObjectPtr<WebKitPermissionRequest>> requests;
  };

  static gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer self) noexcept;
  static gboolean on_show_notification(WebKitWebView* view, WebKitNotification* notification, gpointer self) noexcept;
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) noexcept;

  [[nodiscard]] bool decide(WebKitPermissionRequest* request);
  void ask(PermissionKind kind, WebKitPermissionRequest* request);
  void answered(PermissionKind kind, bool allowed);
  // The document the questions were asked for is gone: its requests are refused, their
  // questions withdrawn, and none of it counts as the user's answer.
  void forget_questions();
  void show(WebKitNotification* notification);

  WebKitWebView* view_;
  GtkWindow* window_;
  QuestionBar& questions_;
  const std::string& server_;
  std::string committed_origin_;
  PermissionMemory memory_;
  NotificationRate notification_rate_;
  std::map<PermissionKind, Asking> asking_;
  // Declared last: disconnected before anything they use goes.
  SignalConnection permission_request_;
  SignalConnection show_notification_;
  SignalConnection load_changed_;
};

}  // namespace ivro::shell::gtk
