#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/app_builder.hpp"
#include "shell/app_context.hpp"
#include "shell/gtk/downloads.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/shell_window.hpp"
#include "shell/shell.hpp"
#include "shell/window_host.hpp"

namespace ivro::shell::gtk {

// The shell on GTK 3 and WebKitGTK: one top-level window with one web view per label, all
// web views sharing one profile, the windows those of one GtkApplication. Lives on the main
// thread, inside an initialised GTK.
class GtkShell final : public Shell, private WindowHost {
 public:
  GtkShell(GtkApplication* application, AppBuilder builder, AppContext context);
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;
  GtkShell(GtkShell&&) = delete;
  GtkShell& operator=(GtkShell&&) = delete;
  ~GtkShell() override;

  // Runs the application. The first instance sets up the web profile, runs the setup step
  // once, then the event loop until quit or until the last window closes; a later launch
  // while it runs hands its activation over to it and ends. Fails when the profile cannot be
  // set up or the application cannot run.
  [[nodiscard]] std::expected<void, std::string> run();

 protected:
  std::expected<void, std::string> create_window_impl(const WindowOptions& options) override;
  bool has_window_impl(std::string_view label) const override;
  std::expected<void, std::string> focus_window_impl(std::string_view label) override;
  std::expected<void, std::string> request_close_impl(std::string_view label) override;
  void eval_script_impl(std::string_view label, std::string_view script, const ScriptNavigation& navigation) override;
  WindowState window_state_impl(std::string_view label) const override;
  void toggle_maximize_impl(std::string_view label) override;
  std::expected<void, std::string> set_app_menu_impl(const MenuBar& bar) override;
  void quit_impl() override;
  std::expected<std::filesystem::path, std::string> config_dir_impl() const override;
  std::vector<std::filesystem::path> preset_config_dirs_impl() const override;
  std::expected<void, std::string> launch_default_handler_impl(std::string_view uri) override;

 private:
  void window_destroyed(std::string_view label) override;
  std::optional<nlohmann::json> answer_before_arguments(const PageCall& call) override;
  std::expected<nlohmann::json, nlohmann::json> page_call(const PageCall& call) override;
  void menu_activated(std::string_view label, const MenuItem& item) override;
  void reload_keys_pressed(std::string_view label) override;

  [[nodiscard]] ShellWindow* find(std::string_view label) const;
  [[nodiscard]] DownloadBar* download_bar_of(WebKitWebView* view) const;
  static void on_activate(GApplication* application, gpointer self) noexcept;
  void activate();
  void start();
  static gboolean on_close_request(gpointer data) noexcept;
  static void free_close_request(gpointer data) noexcept;

  GtkApplication* application_;
  AppBuilder builder_;
  AppContext context_;
  bool started_ = false;
  std::optional<std::string> failure_;
  GObjectPtr<WebKitWebContext> web_context_;
  // After the context it watches, so it goes first.
  std::optional<Downloads> downloads_;
  std::optional<MenuBar> menu_;
  std::map<std::string, std::unique_ptr<ShellWindow>, std::less<>> windows_;
  // Idle sources of close requests not carried out yet.
  std::set<guint> pending_closes_;
};

}  // namespace ivro::shell::gtk
