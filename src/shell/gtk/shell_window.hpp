#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/assets/asset_table.hpp"
#include "shell/gtk/browsing_keys.hpp"
#include "shell/gtk/download_bar.hpp"
#include "shell/gtk/failure_page.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/menu_bar.hpp"
#include "shell/gtk/navigation_guard.hpp"
#include "shell/gtk/outside_links.hpp"
#include "shell/gtk/page_permissions.hpp"
#include "shell/gtk/signal_connection.hpp"
#include "shell/script_navigation.hpp"
#include "shell/window_fit.hpp"
#include "shell/window_host.hpp"
#include "shell/window_options.hpp"

namespace ivro::shell::gtk {

// One top-level window with its menu bar and its one web view. A page window (content of the
// program's own origin) never leaves that origin; a window on an outside address never loads it.
class ShellWindow {
 public:
  // The asset table serves a window on an outside address its failure page; it outlives the window.
  ShellWindow(WindowHost& host, WebKitWebContext* context, const assets::AssetTable& assets,
              const WindowOptions& options);
  ShellWindow(const ShellWindow&) = delete;
  ShellWindow& operator=(const ShellWindow&) = delete;
  ShellWindow(ShellWindow&&) = delete;
  ShellWindow& operator=(ShellWindow&&) = delete;
  ~ShellWindow();

  // Shows the window within the primary work area (and, when asked, centres its whole frame
  // there), then loads its content. The engine's first load holds the main thread for a few
  // hundred milliseconds while it starts its processes; shown first, the window is on the
  // screen meanwhile instead of after.
  void open(const WindowContent& content);
  void set_menu(const MenuBar& model);
  void present();
  void close();
  void eval_script(std::string_view script, const ScriptNavigation& navigation);
  void run_editing_command(const char* command);
  [[nodiscard]] WindowState state() const;
  void toggle_maximize();
  [[nodiscard]] GtkWindow* gtk_window() const { return GTK_WINDOW(window_.get()); }
  [[nodiscard]] WebKitWebView* web_view() const { return WEBKIT_WEB_VIEW(web_view_.get()); }
  [[nodiscard]] DownloadBar& download_bar() { return download_bar_; }

 private:
  static void on_destroy(GtkWidget* widget, gpointer self) noexcept;
  static gboolean on_map(GtkWidget* widget, GdkEvent* event, gpointer self) noexcept;
  // A window manager may still put a window back at the size it was first mapped with, or draw
  // its frame anew and move it (seen with windows that cannot be resized, when their size changes
  // after the map): a window larger than the work area is fitted again, and a centred one that
  // leaves the work area is fitted and centred again.
  static gboolean on_configure(GtkWidget* widget, GdkEvent* event, gpointer self) noexcept;
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) noexcept;
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self) noexcept;
  static gboolean on_bridge_message(WebKitUserContentManager* manager, JSCValue* message,
                                    WebKitScriptMessageReply* reply, gpointer self) noexcept;

  [[nodiscard]] bool allows_navigation_to(const char* uri) const noexcept;
  void answer_bridge_message(JSCValue* message, WebKitScriptMessageReply* reply);
  [[nodiscard]] std::expected<nlohmann::json, nlohmann::json> answer_call(JSCValue* message);
  void centre_frame();
  // Asks for the sizes of the window's options, or less where the work area leaves less room
  // once the menu bar and the frame's borders are taken off.
  void fit_into(const GdkRectangle& work_area, Size borders);
  void fit_to_frame_and_centre();
  [[nodiscard]] bool outside_work_area() const;
  // The work area of the monitor the window is on; empty where the screen tells none.
  [[nodiscard]] GdkRectangle monitor_work_area() const;
  // The frame's borders around the window, once a window manager has drawn them.
  [[nodiscard]] Size frame_borders() const;
  [[nodiscard]] int menu_height() const;

  WindowHost& host_;
  std::string label_;
  std::string title_;
  // As given; the sizes asked for are these fitted to the screen.
  ContentSizes wanted_;
  ContentSizes fitted_;
  bool resizable_;
  // Fixed when the window is created: a page window shows only the program's own page, any
  // other window never shows it.
  bool app_page_;
  // For a window on an outside address: the stored server address it was opened on or last
  // sent to by the program, which its failure page and a reload after a failure go back to.
  std::string server_;
  // Whether the document last committed in the web view is the program's own page. Unlike the
  // web view's address, it does not move while a new load is only on its way.
  bool committed_app_page_ = false;
  bool centred_;
  bool destroyed_ = false;

  GObjectPtr<GtkWidget> window_;
  GObjectPtr<GtkWidget> layout_;
  GObjectPtr<WebKitUserContentManager> content_manager_;
  GObjectPtr<GtkWidget> web_view_;
  std::optional<NavigationGuard> navigation_guard_;
  std::optional<PagePermissions> permissions_;
  // Only in a window on an outside address; connected after the window's own navigation rule.
  std::optional<OutsideLinks> outside_links_;
  std::optional<FailurePage> failure_page_;
  DownloadBar download_bar_;
  std::optional<WindowMenuBar> menu_;
  // Only in a window on an outside page.
  std::optional<BrowsingKeys> browsing_keys_;

  // Declared after the objects they are connected to, so they are disconnected first.
  std::optional<SignalConnection> destroy_connection_;
  std::optional<SignalConnection> map_connection_;
  std::optional<SignalConnection> configure_connection_;
  bool on_screen_ = false;
  std::optional<SignalConnection> policy_connection_;
  std::optional<SignalConnection> load_connection_;
  std::optional<SignalConnection> bridge_connection_;
};

}  // namespace ivro::shell::gtk
