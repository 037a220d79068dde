#pragma once

#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/app_builder.hpp"
#include "shell/app_context.hpp"
#include "shell/native_window.hpp"
#include "shell/shell.hpp"
#include "shell/window_host.hpp"

namespace ivro::shell {

// What every backend shares below the Shell interface: the windows by label, the application
// menu, the program's registrations and context, and the answers to what windows report (page
// calls, menu items, reload keys, a window gone). A backend makes its native windows and binds
// what is truly its own: quitting, its folders, launching, the event loop.
class WindowSet : public Shell, private WindowHost {
 public:
  WindowSet(AppBuilder builder, AppContext context);
  ~WindowSet() override;

 protected:
  // A new window for `options`, reporting to `host`, with `menu` when there is one. Not shown
  // yet: the set opens it once it holds it.
  [[nodiscard]] virtual std::expected<std::unique_ptr<NativeWindow>, std::string> make_window(
      WindowHost& host, const WindowOptions& options, const MenuBar* menu) = 0;
  // Whether the backend can build `bar`, asked before any window's menu changes.
  [[nodiscard]] virtual std::expected<void, std::string> check_menu(const MenuBar& /*bar*/) { return {}; }

  // Runs the program's setup step once; it reports success whatever happens inside it.
  void run_setup();
  // Closes every window without reporting it; a backend calls it before what the windows use goes.
  void destroy_windows() noexcept;
  [[nodiscard]] const AppContext& context() const { return context_; }
  [[nodiscard]] const std::optional<MenuBar>& app_menu() const { return menu_; }
  [[nodiscard]] bool empty() const { return windows_.empty(); }
  [[nodiscard]] NativeWindow* find(std::string_view label) const;
  // The first window for which `matches` holds, or nullptr.
  template <typename Predicate>
  [[nodiscard]] NativeWindow* find_if(Predicate matches) const {
    for (const auto& [label, window] : windows_) {
      if (matches(*window)) return window.get();
    }
    return nullptr;
  }
  template <typename Visit>
  void for_each_window(Visit visit) const {
    for (const auto& [label, window] : windows_) visit(*window);
  }
  // What a window reports, for backends whose windows report through the set.
  [[nodiscard]] WindowHost& host() { return *this; }

  std::expected<void, std::string> create_window_impl(const WindowOptions& options) final;
  bool has_window_impl(std::string_view label) const final;
  std::expected<void, std::string> focus_window_impl(std::string_view label) final;
  std::expected<void, std::string> request_close_impl(std::string_view label) final;
  void eval_script_impl(std::string_view label, std::string_view script, const ScriptNavigation& navigation) final;
  WindowState window_state_impl(std::string_view label) const final;
  void toggle_maximize_impl(std::string_view label) final;
  std::expected<void, std::string> set_app_menu_impl(const MenuBar& bar) final;

 private:
  void window_destroyed(std::string_view label) final;
  std::string page_message(std::string_view label, OriginClass origin, std::string_view message) final;
  void menu_activated(std::string_view label, const MenuItem& item) final;
  void hand_to_desktop(std::string_view label, std::string_view uri) final;
  void reload_keys_pressed(std::string_view label) final;

  AppBuilder builder_;
  AppContext context_;
  std::optional<MenuBar> menu_;
  std::map<std::string, std::unique_ptr<NativeWindow>, std::less<>> windows_;
};

}  // namespace ivro::shell
