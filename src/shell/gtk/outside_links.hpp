#pragma once

#include <string>

#include <webkit2/webkit2.h>

#include "shell/gtk/signal_connection.hpp"

namespace ivro::shell::gtk {

// In the window that shows the user's server: sends what the user opens away from the server
// to the desktop (new windows, clicks to other sites, mailto: and the like), keeps redirects
// and form posts in the window, and never lets a page replace itself by another program's
// address. The window's own rules (the program's origin is never loaded) are decided first.
class OutsideLinks {
 public:
  // `server` is the window's stored server address; it may change while this lives.
  OutsideLinks(WebKitWebView* view, const std::string& server);
  OutsideLinks(const OutsideLinks&) = delete;
  OutsideLinks& operator=(const OutsideLinks&) = delete;
  OutsideLinks(OutsideLinks&&) = delete;
  OutsideLinks& operator=(OutsideLinks&&) = delete;
  ~OutsideLinks() = default;

 private:
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self) noexcept;
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self) noexcept;

  // Whether the window keeps the navigation; otherwise it has been handed on or dropped.
  [[nodiscard]] bool keeps(WebKitNavigationAction* action, bool new_window) const;

  WebKitWebView* view_;
  const std::string& server_;
  // Declared last: disconnected before anything they use goes.
  SignalConnection decide_policy_;
  SignalConnection create_;
};

}  // namespace ivro::shell::gtk
