#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/assets/asset_table.hpp"
#include "shell/gtk/browsing_keys.hpp"
#include "shell/gtk/download_bar.hpp"
#include "shell/gtk/escape_closes.hpp"
#include "shell/gtk/find_bar.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/leave_page_question.hpp"
#include "shell/gtk/link_status.hpp"
#include "shell/gtk/menu_bar.hpp"
#include "shell/gtk/page_closing.hpp"
#include "shell/gtk/page_dialogs.hpp"
#include "shell/gtk/page_navigation.hpp"
#include "shell/gtk/page_requests.hpp"
#include "shell/gtk/popups.hpp"
#include "shell/gtk/program_message.hpp"
#include "shell/gtk/signal_connection.hpp"
#include "shell/gtk/window_placement.hpp"
#include "shell/native_window.hpp"
#include "shell/script_navigation.hpp"
#include "shell/window_host.hpp"
#include "shell/window_options.hpp"

namespace ivro::shell::gtk {

// One top-level window with its menu bar and its one web view. A page window (content of the
// program's own origin) never leaves that origin; a window on an outside address never loads it.
class ShellWindow final : public NativeWindow {
 public:
  // The asset table serves a window on an outside address its failure page; it outlives the window.
  ShellWindow(WindowHost& host, WebKitWebContext* context, const assets::AssetTable& assets,
              const WindowOptions& options);
  ShellWindow(const ShellWindow&) = delete;
  ShellWindow& operator=(const ShellWindow&) = delete;
  ShellWindow(ShellWindow&&) = delete;
  ShellWindow& operator=(ShellWindow&&) = delete;
  ~ShellWindow() override;

  // Shows the window within the primary work area (and, when asked, centres its whole frame
  // there), then loads its content. The engine's first load holds the main thread for a few
  // hundred milliseconds while it starts its processes; shown first, the window is on the
  // screen meanwhile instead of after.
  void open() override;
  void present() override;
  void request_close() override;
  void run_script(std::string_view script, const ScriptNavigation& navigation) override;
  [[nodiscard]] WindowState state() const override;
  void toggle_maximize() override;
  [[nodiscard]] std::expected<void, std::string> set_menu(const MenuBar& bar) override;
  void run_edit_command(StandardAction action) override;

  // Whether the window was made for the program's own page.
  [[nodiscard]] bool page_window() const { return app_page_; }
  // Asks the page whether the window may close (see PageClosing); a page window always may.
  void ask_page_to_close(PageClosing::Answer answer);

  [[nodiscard]] GtkWindow* gtk_window() const { return GTK_WINDOW(window_.get()); }
  [[nodiscard]] WebKitWebView* web_view() const { return WEBKIT_WEB_VIEW(web_view_.get()); }
  [[nodiscard]] WindowDownloads& downloads() { return requests_->downloads(); }

 private:
  static void on_destroy(GtkWidget* widget, gpointer self) noexcept;
  static gboolean on_close_request(gpointer self) noexcept;
  static gboolean on_delete(GtkWidget* widget, GdkEvent* event, gpointer self) noexcept;
  static gboolean on_bridge_message(WebKitUserContentManager* manager, JSCValue* message,
                                    WebKitScriptMessageReply* reply, gpointer self) noexcept;

  void answer_bridge_message(JSCValue* message, WebKitScriptMessageReply* reply);
  [[nodiscard]] int menu_height() const;

  WindowHost& host_;
  std::string label_;
  std::string title_;
  WindowContent content_;
  // Fixed when the window is created: a page window shows only the program's own page, any
  // other window never shows it.
  bool app_page_;
  // For a window on an outside address: the stored server address it was opened on or last
  // sent to by the program, which its failure page and a reload after a failure go back to.
  std::string server_;
  bool destroyed_ = false;
  // The idle source of a close request not carried out yet.
  guint pending_close_ = 0;
  // The page has agreed to the window closing, which goes ahead without asking it again.
  bool page_agreed_to_close_ = false;

  GObjectPtr<GtkWidget> window_;
  GObjectPtr<GtkWidget> layout_;
  GObjectPtr<WebKitUserContentManager> content_manager_;
  GObjectPtr<GtkWidget> web_view_;
  // Only in a window on an outside address.
  std::optional<Popups> popups_;
  std::optional<PageNavigation> navigation_;
  std::optional<PageRequests> requests_;
  // Only in a window on an outside address.
  std::optional<PageClosing> closing_;
  std::optional<LeavePageQuestion> question_;
  std::optional<PageDialogs> dialogs_;
  std::optional<ProgramMessage> program_message_;
  DownloadBar download_bar_;
  std::optional<LinkStatus> link_status_;
  std::optional<WindowMenuBar> menu_;
  // Only in a window on an outside page.
  std::optional<BrowsingKeys> browsing_keys_;
  std::optional<FindBar> find_bar_;
  // Only in a window that is a dialog of another.
  std::optional<EscapeCloses> escape_closes_;

  // Declared after the objects they are connected to, so they are disconnected first.
  std::optional<SignalConnection> destroy_connection_;
  std::optional<SignalConnection> delete_connection_;
  std::optional<WindowPlacement> placement_;
  std::optional<SignalConnection> bridge_connection_;
};

}  // namespace ivro::shell::gtk
