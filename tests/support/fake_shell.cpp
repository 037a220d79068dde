#include "support/fake_shell.hpp"

namespace ivro::testing {

void FakeShell::run_pending_closes() {
  std::erase_if(windows_, [](const auto& entry) { return entry.second.close_requested; });
}

std::expected<void, std::string> FakeShell::open_page_window(std::string label, std::string title) {
  return create_window({.label = std::move(label),
                        .title = std::move(title),
                        .content = shell::AppPage{"index.html"},
                        .inner_size = {540, 700},
                        .min_inner_size = {440, 620},
                        .resizable = false,
                        .centered = true});
}

const FakeShell::Window* FakeShell::window(std::string_view label) const {
  auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : &found->second;
}

std::vector<std::string> FakeShell::labels() const {
  std::vector<std::string> result;
  for (const auto& [label, window] : windows_) result.push_back(label);
  return result;
}

FakeShell::Window& FakeShell::at(std::string_view label) { return windows_.find(label)->second; }

std::expected<void, std::string> FakeShell::create_window_impl(const shell::WindowOptions& options) {
  if (creation_failure_) return std::unexpected(*creation_failure_);
  Window window;
  window.options = options;
  windows_.emplace(options.label, std::move(window));
  ++windows_created_;
  return {};
}

bool FakeShell::has_window_impl(std::string_view label) const { return windows_.contains(label); }

std::expected<void, std::string> FakeShell::focus_window_impl(std::string_view label) {
  ++at(label).focus_requests;
  return {};
}

std::expected<void, std::string> FakeShell::request_close_impl(std::string_view label) {
  at(label).close_requested = true;
  return {};
}

void FakeShell::eval_script_impl(std::string_view label, std::string_view script,
                                 const shell::ScriptNavigation& navigation) {
  at(label).scripts.emplace_back(script);
  at(label).navigations.push_back(navigation);
}

shell::WindowState FakeShell::window_state_impl(std::string_view label) const {
  const auto& window = windows_.find(label)->second;
  return {.title = window.options.title, .inner_size = window.options.inner_size, .maximized = window.maximized};
}

void FakeShell::toggle_maximize_impl(std::string_view label) { at(label).maximized = !at(label).maximized; }

std::expected<void, std::string> FakeShell::set_app_menu_impl(const shell::MenuBar& bar) {
  if (menu_failure_) return std::unexpected(*menu_failure_);
  menu_ = bar;
  return {};
}

std::expected<std::filesystem::path, std::string> FakeShell::config_dir_impl() const {
  if (config_dir_failure_) return std::unexpected(*config_dir_failure_);
  return config_dir_;
}

std::expected<void, std::string> FakeShell::launch_default_handler_impl(std::string_view uri) {
  if (launch_failure_) return std::unexpected(*launch_failure_);
  launched_.emplace_back(uri);
  return {};
}

}  // namespace ivro::testing
