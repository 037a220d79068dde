#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/window_set.hpp"

namespace ivro::testing {

// An in-memory backend of the shared window set: its windows record what the program asks of
// them, so that program logic, and the window set itself, can be tested without a display.
// Close requests wait, as in the real event loop, until run_pending_closes().
class FakeShell final : public shell::WindowSet {
 public:
  struct Window {
    shell::WindowOptions options;
    std::vector<std::string> scripts;
    // What each script was declared to start, in the same order.
    std::vector<shell::ScriptNavigation> navigations;
    std::vector<shell::StandardAction> edit_commands;
    std::optional<shell::MenuBar> menu;
    int focus_requests = 0;
    bool opened = false;
    bool close_requested = false;
    bool maximized = false;
  };

  explicit FakeShell(std::filesystem::path config_dir, shell::AppBuilder builder = {}, AppContext context = {})
      : WindowSet(std::move(builder), std::move(context)), config_dir_(std::move(config_dir)) {}
  ~FakeShell() override { destroy_windows(); }

  // Test controls.
  void fail_window_creation(std::string description) { creation_failure_ = std::move(description); }
  void fail_menu(std::string description) { menu_failure_ = std::move(description); }
  void fail_config_dir(std::string description) { config_dir_failure_ = std::move(description); }
  void set_preset_config_dirs(std::vector<std::filesystem::path> folders) { preset_dirs_ = std::move(folders); }
  void fail_launch(std::string description) { launch_failure_ = std::move(description); }
  // Carries out the close requests: each window asked to close goes, as the user would see it.
  void run_pending_closes();
  // Opens a window on the built-in page (540 × 700) under any label, as a test's starting point.
  [[nodiscard]] std::expected<void, std::string> open_page_window(std::string label, std::string title = "IVRO");
  // What a window reports to its set, as the native window would report it.
  [[nodiscard]] shell::WindowHost& reports() { return host(); }
  void setup() { run_setup(); }

  // Observations.
  [[nodiscard]] const Window* window(std::string_view label) const;
  [[nodiscard]] std::vector<std::string> labels() const;
  [[nodiscard]] int windows_created() const { return windows_created_; }
  [[nodiscard]] const std::optional<shell::MenuBar>& menu() const { return app_menu(); }
  [[nodiscard]] bool quit_requested() const { return quit_requested_; }
  [[nodiscard]] const std::vector<std::string>& launched() const { return launched_; }

 protected:
  std::expected<std::unique_ptr<shell::NativeWindow>, std::string> make_window(shell::WindowHost& host,
                                                                               const shell::WindowOptions& options,
                                                                               const shell::MenuBar* menu) override;
  std::expected<void, std::string> check_menu(const shell::MenuBar& bar) override;
  void quit_impl() override { quit_requested_ = true; }
  std::expected<std::filesystem::path, std::string> config_dir_impl() const override;
  std::vector<std::filesystem::path> preset_config_dirs_impl() const override { return preset_dirs_; }
  std::expected<void, std::string> launch_default_handler_impl(std::string_view uri) override;

 private:
  std::filesystem::path config_dir_;
  std::vector<std::filesystem::path> preset_dirs_;
  std::optional<std::string> creation_failure_;
  std::optional<std::string> menu_failure_;
  std::optional<std::string> config_dir_failure_;
  std::optional<std::string> launch_failure_;
  std::vector<std::string> launched_;
  int windows_created_ = 0;
  bool quit_requested_ = false;
};

}  // namespace ivro::testing
