#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/gtk/signal_connection.hpp"
#include "shell/gtk/window_bar.hpp"
#include "shell/user_activation.hpp"

namespace ivro::shell::gtk {

// Full screen that the page asks for: only right after a click of the user's, once per click
// (a key is not enough: a page would go back to full screen on the next key the user types
// after leaving it), and each time with a notice at the top of the window, "Pulsa Esc para salir
// de la pantalla completa", for a few seconds. The window's menu stays on the screen. A page
// refused is sent out of the full screen it has taken inside the window.
class PageFullScreen {
 public:
  explicit PageFullScreen(WebKitWebView* view);
  PageFullScreen(const PageFullScreen&) = delete;
  PageFullScreen& operator=(const PageFullScreen&) = delete;
  PageFullScreen(PageFullScreen&&) = delete;
  PageFullScreen& operator=(PageFullScreen&&) = delete;
  ~PageFullScreen();

  // The notice's bar, to pack into the window.
  [[nodiscard]] GtkWidget* widget() const { return notice_.widget(); }

  // Before the page sees the click.
  void user_clicked() { click_.user_acted(); }

 private:
  static gboolean on_enter(WebKitWebView* view, gpointer self) noexcept;
  static gboolean on_leave(WebKitWebView* view, gpointer self) noexcept;
  static gboolean on_notice_time(gpointer self) noexcept;
  void hide_notice();

  UserActivation click_;
  WindowBar notice_;
  guint notice_time_ = 0;
  // Declared last: disconnected before anything they use goes.
  SignalConnection enter_;
  SignalConnection leave_;
};

}  // namespace ivro::shell::gtk
