#include "shell/win32/win32_shell.hpp"

#include <objbase.h>

#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>
#include <variant>

#include "platform/windows/administrators_only.hpp"
#include "shell/call_dispatch.hpp"
#include "shell/win32/default_handler.hpp"
#include "shell/win32/default_icon.hpp"
#include "shell/win32/known_folders.hpp"
#include "shell/win32/menu_bar.hpp"

namespace ivro::shell::win32 {

Win32Shell::Win32Shell(AppBuilder builder, AppContext context, std::unique_ptr<WebViewEngine> engine)
    : builder_(std::move(builder)), context_(std::move(context)), engine_(std::move(engine)) {}

Win32Shell::~Win32Shell() {
  // Windows destroyed from here are not reported back.
  quitting_ = true;
  windows_.clear();
}

std::expected<void, std::string> Win32Shell::run() {
  if (context_.default_icon) icon_.reset(create_icon(*context_.default_icon));
  if (auto registered = ShellWindow::register_class(icon_.get()); !registered) return registered;

  if (builder_.setup) {
    try {
      builder_.setup(*this);
    } catch (...) {
      // The setup step reports success whatever happens inside it.
    }
  }
  // With no window left there is nothing the user could end the loop with.
  if (quitting_ || windows_.empty()) return {};
  loop_running_ = true;
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // A menu shortcut goes to the window it was typed in, whichever part of it has the focus.
    if (ShellWindow* window = find(GetAncestor(message.hwnd, GA_ROOT));
        window != nullptr && window->shortcuts() != nullptr &&
        TranslateAcceleratorW(window->handle(), window->shortcuts(), &message) != 0) {
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  loop_running_ = false;
  return {};
}

std::expected<void, std::string> Win32Shell::create_window_impl(const WindowOptions& options) {
  try {
    auto window = ShellWindow::create(*this, *engine_, context_.assets, options, menu_ ? &*menu_ : nullptr);
    if (!window) return std::unexpected(window.error());
    ShellWindow& shown = *windows_.emplace(options.label, std::move(*window)).first->second;
    shown.show();
    return {};
  } catch (const std::exception& error) {
    return std::unexpected(std::string("the window could not be created: ") + error.what());
  }
}

bool Win32Shell::has_window_impl(std::string_view label) const { return find(label) != nullptr; }

std::expected<void, std::string> Win32Shell::focus_window_impl(std::string_view label) {
  find(label)->focus();
  return {};
}

std::expected<void, std::string> Win32Shell::request_close_impl(std::string_view label) {
  find(label)->request_close();
  return {};
}

void Win32Shell::eval_script_impl(std::string_view label, std::string_view script, const ScriptNavigation& navigation) {
  find(label)->eval_script(script, navigation);
}

WindowState Win32Shell::window_state_impl(std::string_view label) const { return find(label)->state(); }

void Win32Shell::toggle_maximize_impl(std::string_view label) { find(label)->toggle_maximize(); }

std::expected<void, std::string> Win32Shell::set_app_menu_impl(const MenuBar& bar) {
  try {
    // Built once to find out whether it can be, before any window changes.
    if (auto built = build_window_menu(bar); !built) return std::unexpected(built.error());
    menu_ = bar;
    for (auto& [label, window] : windows_) {
      if (auto set = window->set_menu(*menu_); !set) return set;
    }
    return {};
  } catch (const std::exception& error) {
    return std::unexpected(std::string("the menu could not be built: ") + error.what());
  }
}

void Win32Shell::quit_impl() {
  if (quitting_) return;
  quitting_ = true;
  if (loop_running_) PostQuitMessage(0);
}

std::expected<std::filesystem::path, std::string> Win32Shell::config_dir_impl() const {
  return app_folder(KnownFolder::roaming);
}

// The machine's program data, which every user reads. Any user may make a folder there, so the
// preset in it counts only while the folder and its settings file are the administrators' alone;
// a system that reports no such folder leaves the user's own settings as the only ones.
std::vector<std::filesystem::path> Win32Shell::preset_config_dirs_impl() const {
  auto folder = app_folder(KnownFolder::program_data);
  if (!folder || !platform::only_administrators_may_change(*folder)) return {};
  std::error_code unseen;
  const auto file = *folder / "settings.json";
  if (std::filesystem::exists(file, unseen) && !platform::only_administrators_may_change(file)) return {};
  return {std::move(*folder)};
}

std::expected<void, std::string> Win32Shell::launch_default_handler_impl(std::string_view uri) {
  return win32::launch_default_handler(uri);
}

void Win32Shell::window_destroyed(std::string_view label) {
  if (quitting_) return;
  if (auto found = windows_.find(label); found != windows_.end()) windows_.erase(found);
  if (windows_.empty()) quit_impl();
}

std::optional<nlohmann::json> Win32Shell::answer_before_arguments(const PageCall& call) {
  return shell::answer_before_arguments(builder_, context_, call);
}

std::expected<nlohmann::json, nlohmann::json> Win32Shell::page_call(const PageCall& call) {
  return dispatch_call(*this, builder_, context_, call);
}

// The Windows windows have no reload keys of their own yet; the event is answered as on Linux
// should a window report one.
void Win32Shell::reload_keys_pressed(std::string_view label) {
  if (!menu_) return;
  if (const MenuItem* item = reload_keys_item(*menu_)) menu_activated(label, *item);
}

void Win32Shell::menu_activated(std::string_view label, const MenuItem& item) {
  if (const auto* custom = std::get_if<CustomMenuItem>(&item)) {
    if (builder_.on_menu_event) builder_.on_menu_event(*this, custom->id);
    return;
  }
  const auto* standard = std::get_if<StandardMenuItem>(&item);
  if (standard == nullptr) return;
  if (standard->action == StandardAction::quit) {
    quit_impl();
  } else if (ShellWindow* window = find(label); window != nullptr) {
    if (auto script = edit_script(standard->action)) window->eval_script(*script, {});
  }
}

ShellWindow* Win32Shell::find(std::string_view label) const {
  auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : found->second.get();
}

ShellWindow* Win32Shell::find(HWND window) const {
  if (window == nullptr) return nullptr;
  for (const auto& [label, shell_window] : windows_) {
    if (shell_window->handle() == window) return shell_window.get();
  }
  return nullptr;
}

std::expected<void, std::string> run_with_engine(AppBuilder builder, AppContext context,
                                                 std::unique_ptr<WebViewEngine> engine) {
  // The Windows shell's own dialogs and the browser launch need COM on this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  if (FAILED(com)) return std::unexpected("COM could not be set up on the main thread");
  std::expected<void, std::string> result;
  try {
    Win32Shell shell(std::move(builder), std::move(context), std::move(engine));
    result = shell.run();
  } catch (const std::exception& error) {
    result = std::unexpected(std::string(error.what()));
  }
  CoUninitialize();
  return result;
}

}  // namespace ivro::shell::win32
