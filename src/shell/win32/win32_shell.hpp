#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "shell/app_builder.hpp"
#include "shell/app_context.hpp"
#include "shell/shell.hpp"
#include "shell/win32/handles.hpp"
#include "shell/win32/shell_window.hpp"
#include "shell/win32/web_view.hpp"
#include "shell/window_host.hpp"

namespace ivro::shell::win32 {

// The shell on the Win32 API: one top-level window with one web view per label, all web views
// from one engine. Lives on the main thread.
class Win32Shell final : public Shell, private WindowHost {
 public:
  Win32Shell(AppBuilder builder, AppContext context, std::unique_ptr<WebViewEngine> engine);
  Win32Shell(const Win32Shell&) = delete;
  Win32Shell& operator=(const Win32Shell&) = delete;
  ~Win32Shell() override;

  // Runs the setup step once, then the event loop until quit or until the last window closes.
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
  [[nodiscard]] ShellWindow* find(HWND window) const;

  AppBuilder builder_;
  AppContext context_;
  std::unique_ptr<WebViewEngine> engine_;
  IconHandle icon_;
  std::optional<MenuBar> menu_;
  std::map<std::string, std::unique_ptr<ShellWindow>, std::less<>> windows_;
  bool quitting_ = false;
  bool loop_running_ = false;
};

// Runs the application on `engine`: what run_application does once it has found the system's.
[[nodiscard]] std::expected<void, std::string> run_with_engine(AppBuilder builder, AppContext context,
                                                               std::unique_ptr<WebViewEngine> engine);

}  // namespace ivro::shell::win32
