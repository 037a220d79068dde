#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "shell/menu_model.hpp"
#include "shell/script_navigation.hpp"
#include "shell/window_options.hpp"

namespace ivro::shell {

// The one interface through which the program reaches windows, web views, menus and the
// per-application folders. Public calls check their arguments once here; each backend
// (and the in-memory double of the tests) implements the protected *_impl operations.
// Windows are known only by their labels: at most one open window per label.
class Shell {
 public:
  Shell() = default;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;
  virtual ~Shell() = default;

  // Fails with a description when the label is empty or already in use, or the creation fails.
  [[nodiscard]] std::expected<void, std::string> create_window(const WindowOptions& options);
  [[nodiscard]] bool has_window(std::string_view label) const;
  // Brings the window to the front with the keyboard focus.
  [[nodiscard]] std::expected<void, std::string> focus_window(std::string_view label);
  // An ordinary close request, carried out by the event loop after the current event.
  [[nodiscard]] std::expected<void, std::string> request_close(std::string_view label);
  // Hands a script to the window's web view without waiting for it; a refusal is swallowed.
  // The script runs where page script cannot reach or replace what it calls; when it is meant
  // to move or reload the page, `navigation` says so and the shell makes sure it happens.
  void eval_script(std::string_view label, std::string_view script, const ScriptNavigation& navigation = {});
  [[nodiscard]] std::expected<WindowState, std::string> window_state(std::string_view label) const;
  [[nodiscard]] std::expected<void, std::string> toggle_maximize(std::string_view label);

  // Replaces the application menu; every window opened afterwards shows it.
  [[nodiscard]] std::expected<void, std::string> set_app_menu(const MenuBar& bar);
  // Ends the event loop.
  void quit();

  // Roaming-style configuration folder of this application (not created here).
  [[nodiscard]] std::expected<std::filesystem::path, std::string> config_dir() const;
  // This application's folders in the system's configuration, where an administrator presets
  // settings for every user; most important first. The program reads them, never writes.
  [[nodiscard]] std::vector<std::filesystem::path> preset_config_dirs() const;

  // Starts the desktop's default handler for an address, handed over as one single argument
  // that no command interpreter reads; returns once the launch is requested. Only addresses
  // the desktop may open (desktop_may_open) are handed over, whichever backend runs.
  [[nodiscard]] std::expected<void, std::string> launch_default_handler(std::string_view uri);

 protected:
  [[nodiscard]] virtual std::expected<void, std::string> create_window_impl(const WindowOptions& options) = 0;
  [[nodiscard]] virtual bool has_window_impl(std::string_view label) const = 0;
  [[nodiscard]] virtual std::expected<void, std::string> focus_window_impl(std::string_view label) = 0;
  [[nodiscard]] virtual std::expected<void, std::string> request_close_impl(std::string_view label) = 0;
  virtual void eval_script_impl(std::string_view label, std::string_view script,
                                const ScriptNavigation& navigation) = 0;
  [[nodiscard]] virtual WindowState window_state_impl(std::string_view label) const = 0;
  virtual void toggle_maximize_impl(std::string_view label) = 0;
  [[nodiscard]] virtual std::expected<void, std::string> set_app_menu_impl(const MenuBar& bar) = 0;
  virtual void quit_impl() = 0;
  [[nodiscard]] virtual std::expected<std::filesystem::path, std::string> config_dir_impl() const = 0;
  [[nodiscard]] virtual std::vector<std::filesystem::path> preset_config_dirs_impl() const = 0;
  [[nodiscard]] virtual std::expected<void, std::string> launch_default_handler_impl(std::string_view uri) = 0;
};

}  // namespace ivro::shell
