#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/signal_connection.hpp"

namespace ivro::shell::gtk {

// Shows where a link leads while the pointer is over it, in a small box at the bottom-left
// corner of the web view, as browsers do: the user sees where a click goes before she clicks.
// The box lets the pointer through to the page.
class LinkStatus {
 public:
  explicit LinkStatus(WebKitWebView* view);
  LinkStatus(const LinkStatus&) = delete;
  LinkStatus& operator=(const LinkStatus&) = delete;
  LinkStatus(LinkStatus&&) = delete;
  LinkStatus& operator=(LinkStatus&&) = delete;
  ~LinkStatus() = default;

  // The web view with the box over it, to pack where the web view goes.
  [[nodiscard]] GtkWidget* widget() const { return overlay_.get(); }

 private:
  static void on_target_changed(WebKitWebView* view, WebKitHitTestResult* hit, guint modifiers, gpointer self) noexcept;
  static gboolean on_leave(GtkWidget* view, GdkEventCrossing* event, gpointer self) noexcept;

  GObjectPtr<GtkWidget> overlay_;
  GtkWidget* label_;  // owned by overlay_
  // Declared last: disconnected before anything they use goes.
  SignalConnection target_changed_;
  SignalConnection leave_;
};

}  // namespace ivro::shell::gtk
