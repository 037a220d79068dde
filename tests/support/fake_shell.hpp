#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/shell.hpp"

namespace ivro::testing {

// An in-memory shell: records what the program asks of windows and menus, so that program
// logic can be tested without a display. Close requests wait, as in the real event loop,
// until run_pending_closes().
class FakeShell final : public shell::Shell {
 public:
  struct Window {
    shell::WindowOptions options;
    std::vector<std::string> scripts;
    // What each script was declared to start, in the same order.
    std::vector<shell::ScriptNavigation> navigations;
    int focus_requests = 0;
    bool close_requested = false;
    bool maximized = false;
  };

  explicit FakeShell(std::filesystem::path config_dir) : config_dir_(std::move(config_dir)) {}

  // Test controls.
  void fail_window_creation(std::string description) { creation_failure_ = std::move(description); }
  void fail_menu(std::string description) { menu_failure_ = std::move(description); }
  void fail_config_dir(std::string description) { config_dir_failure_ = std::move(description); }
  void set_preset_config_dirs(std::vector<std::filesystem::path> folders) { preset_dirs_ = std::move(folders); }
  void fail_launch(std::string description) { launch_failure_ = std::move(description); }
  void run_pending_closes();
  // Opens a window on the built-in page (540 × 700) under any label, as a test's starting point.
  [[nodiscard]] std::expected<void, std::string> open_page_window(std::string label, std::string title = "IVRO");

  // Observations.
  [[nodiscard]] const Window* window(std::string_view label) const;
  [[nodiscard]] std::vector<std::string> labels() const;
  [[nodiscard]] int windows_created() const { return windows_created_; }
  [[nodiscard]] const std::optional<shell::MenuBar>& menu() const { return menu_; }
  [[nodiscard]] bool quit_requested() const { return quit_requested_; }
  [[nodiscard]] const std::vector<std::string>& launched() const { return launched_; }

 protected:
  std::expected<void, std::string> create_window_impl(const shell::WindowOptions& options) override;
  bool has_window_impl(std::string_view label) const override;
  std::expected<void, std::string> focus_window_impl(std::string_view label) override;
  std::expected<void, std::string> request_close_impl(std::string_view label) override;
  void eval_script_impl(std::string_view label, std::string_view script,
                        const shell::ScriptNavigation& navigation) override;
  shell::WindowState window_state_impl(std::string_view label) const override;
  void toggle_maximize_impl(std::string_view label) override;
  std::expected<void, std::string> set_app_menu_impl(const shell::MenuBar& bar) override;
  void quit_impl() override { quit_requested_ = true; }
  std::expected<std::filesystem::path, std::string> config_dir_impl() const override;
  std::vector<std::filesystem::path> preset_config_dirs_impl() const override { return preset_dirs_; }
  std::expected<void, std::string> launch_default_handler_impl(std::string_view uri) override;

 private:
  Window& at(std::string_view label);

  std::filesystem::path config_dir_;
  std::vector<std::filesystem::path> preset_dirs_;
  std::map<std::string, Window, std::less<>> windows_;
  std::optional<std::string> creation_failure_;
  std::optional<std::string> menu_failure_;
  std::optional<std::string> config_dir_failure_;
  std::optional<std::string> launch_failure_;
  std::optional<shell::MenuBar> menu_;
  std::vector<std::string> launched_;
  int windows_created_ = 0;
  bool quit_requested_ = false;
};

}  // namespace ivro::testing
