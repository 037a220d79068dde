#pragma once

#include <functional>
#include <optional>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/assets/asset_table.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/page_dialogs.hpp"
#include "shell/gtk/page_navigation.hpp"
#include "shell/gtk/popup_host.hpp"
#include "shell/gtk/signal_connection.hpp"
#include "shell/gtk/window_placement.hpp"

namespace ivro::shell::gtk {

// A popup window of the program's: a page of the server opened it for itself (window.open at
// the user's click). Its web view shares the web process of the page that opened it, so the
// two talk to each other (window.opener) as in a browser. It has no menu bar, takes its title
// from its page, opens at the size the page asks for (within the screen) centred on the window
// it belongs to, and closes when its page or the opener closes it. What its page opens follows
// the rule of the server's window and goes to the same popups.
class PopupWindow {
 public:
  // `owner` is the window on the server whose popup this is; `gone` is called once the popup
  // has closed or is to close, and may not destroy it there and then.
  PopupWindow(GtkWindow* owner, WebKitWebView* opener, const std::string& server, const assets::AssetTable& assets,
              PageNavigation::HandOff hand_off, FailurePage::ProgramCall failure_call, PopupHost& popups,
              std::function<void()> gone);
  PopupWindow(const PopupWindow&) = delete;
  PopupWindow& operator=(const PopupWindow&) = delete;
  PopupWindow(PopupWindow&&) = delete;
  PopupWindow& operator=(PopupWindow&&) = delete;
  ~PopupWindow();

  [[nodiscard]] GtkWidget* web_view() const { return view_.get(); }
  [[nodiscard]] bool gone() const { return gone_; }

 private:
  static void on_ready_to_show(WebKitWebView* view, gpointer self) noexcept;
  static void on_close(WebKitWebView* view, gpointer self) noexcept;
  static void on_title(GObject* view, GParamSpec* property, gpointer self) noexcept;
  static void on_destroy(GtkWidget* window, gpointer self) noexcept;

  void show();
  void leave() noexcept;

  std::function<void()> on_gone_;
  bool gone_ = false;
  bool destroyed_ = false;
  GObjectPtr<GtkWidget> window_;
  GObjectPtr<GtkWidget> view_;
  std::optional<PageNavigation> navigation_;
  std::optional<PageDialogs> dialogs_;
  std::optional<WindowPlacement> placement_;
  // Declared last: disconnected before anything they use goes.
  SignalConnection ready_to_show_;
  SignalConnection close_;
  SignalConnection title_;
  SignalConnection destroy_;
};

}  // namespace ivro::shell::gtk
