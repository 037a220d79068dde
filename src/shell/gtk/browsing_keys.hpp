#pragma once

#include <functional>
#include <optional>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/signal_connection.hpp"

namespace ivro::shell::gtk {

// What the keys people know from web browsers do in a window that shows an outside page.
enum class BrowsingAction { reload, zoom_in, zoom_out, zoom_reset, back, forward, print };

// The action of a key with its modifiers (Control, Alt, Shift; others ignored), if it has one:
// F5 and Ctrl+R reload; Ctrl and plus, equals or the keypad's plus zoom in, Ctrl and minus
// zoom out, Ctrl+0 goes back to the natural size; Alt+Left and Alt+Right go back and forward
// in the window's history; Ctrl+P prints.
[[nodiscard]] std::optional<BrowsingAction> browsing_action(guint keyval, GdkModifierType modifiers);

// The zoom level one step in from `level` (direction > 0) or out (direction < 0), along the
// steps users know from browsers, from 30 % to 500 %; the end steps stay where they are.
[[nodiscard]] double zoom_step(double level, int direction);

// Gives a window the browsing keys above, and zoom by Ctrl and the mouse wheel over its web
// view. They are keyboard shortcuts of the window, so the page sees each key first and a key
// the page handles itself does nothing more; only the history keys come before the page (see
// browsing_keys.cpp). None of them shows in a menu. The zoom level
// belongs to the window and is never stored. `reload` and `print` are what those keys do.
class BrowsingKeys {
 public:
  BrowsingKeys(GtkWindow* window, WebKitWebView* view, std::function<void()> reload, std::function<void()> print);
  BrowsingKeys(const BrowsingKeys&) = delete;
  BrowsingKeys& operator=(const BrowsingKeys&) = delete;
  BrowsingKeys(BrowsingKeys&&) = delete;
  BrowsingKeys& operator=(BrowsingKeys&&) = delete;
  ~BrowsingKeys();

 private:
  static gboolean on_key(GtkAccelGroup* group, GObject* acceleratable, guint keyval, GdkModifierType modifiers,
                         gpointer self) noexcept;
  static gboolean on_history_key(GtkWidget* window, GdkEventKey* event, gpointer self) noexcept;
  static gboolean on_scroll(GtkWidget* widget, GdkEventScroll* event, gpointer self) noexcept;

  void run(BrowsingAction action);
  void zoom(int direction);

  GtkWindow* window_;
  WebKitWebView* view_;
  std::function<void()> reload_;
  std::function<void()> print_;
  GObjectPtr<GtkAccelGroup> keys_;
  // Smooth scrolling (touchpads) comes in fractions of a wheel step; they add up to one.
  double scrolled_ = 0.0;
  // Declared last: disconnected before anything they use goes.
  SignalConnection history_connection_;
  SignalConnection scroll_connection_;
};

}  // namespace ivro::shell::gtk
