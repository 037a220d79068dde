/*
 * Stands in for a desktop by turning what the window set asks of a window into plain data.
 * make_window copies the options and menu into a record that the new window carries, later calls
 * on the window update that record, and window() finds it again by label. A close request only
 * sets a flag; the window stays in the set until run_pending_closes() reports it gone. A failure
 * set by a test is returned before anything is recorded, and it stays set for later calls.
 */
#include "support/fake_shell.hpp"

namespace ivro::testing {
namespace {

// A window that keeps a record of what it was asked.
class FakeWindow final : public shell::NativeWindow {
 public:
  explicit FakeWindow(FakeShell::Window record) : record_(std::move(record)) {}

  void open() override { record_.opened = true; }
  void present() override { ++record_.focus_requests; }
  void request_close() override { record_.close_requested = true; }
  void run_script(std::string_view script, const shell::ScriptNavigation& navigation) override {
    record_.scripts.emplace_back(script);
    record_.navigations.push_back(navigation);
  }
  [[nodiscard]] shell::WindowState state() const override {
    // Title and size stay as they were at creation; only `maximized` changes afterwards.
    return {.title = record_.options.title, .inner_size = record_.options.inner_size, .maximized = record_.maximized};
  }
  void toggle_maximize() override { record_.maximized = !record_.maximized; }
  [[nodiscard]] std::expected<void, std::string> set_menu(const shell::MenuBar& bar) override {
    record_.menu = bar;
    return {};
  }
  void run_edit_command(shell::StandardAction action) override { record_.edit_commands.push_back(action); }

  [[nodiscard]] const FakeShell::Window& record() const { return record_; }

 private:
  FakeShell::Window record_;
};

const FakeShell::Window& record_of(const shell::NativeWindow& window) {
  // The unchecked cast relies on make_window building no other kind of window than FakeWindow.
  return static_cast<const FakeWindow&>(window).record();
}

}  // namespace

void FakeShell::run_pending_closes() {
  // labels() returns copies, so a window can leave the set during the loop without disturbing it.
  // Each label is looked up afresh, as an earlier report may have removed its window.
  for (const std::string& label : labels()) {
    if (const Window* record = window(label); record != nullptr && record->close_requested) {
      reports().window_destroyed(label);
    }
  }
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
  const shell::NativeWindow* found = find(label);
  // The pointer leads into the window's own record, so it must not be kept once that window is
  // destroyed.
  return found == nullptr ? nullptr : &record_of(*found);
}

std::vector<std::string> FakeShell::labels() const {
  std::vector<std::string> result;
  for_each_window([&result](shell::NativeWindow& window) { result.push_back(record_of(window).options.label); });
  return result;
}

std::expected<std::unique_ptr<shell::NativeWindow>, std::string> FakeShell::make_window(
    shell::WindowHost& /*host*/, const shell::WindowOptions& options, const shell::MenuBar* menu) {
  // Leaving before the count means windows_created() tells only of windows really made.
  if (creation_failure_) return std::unexpected(*creation_failure_);
  Window record;
  record.options = options;
  // Without a menu the record's stays empty, distinct from a menu bar with no entries.
  if (menu != nullptr) record.menu = *menu;
  ++windows_created_;
  return std::make_unique<FakeWindow>(std::move(record));
}

std::expected<void, std::string> FakeShell::check_menu(const shell::MenuBar& /*bar*/) {
  if (menu_failure_) return std::unexpected(*menu_failure_);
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
