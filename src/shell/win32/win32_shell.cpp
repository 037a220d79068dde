#include "shell/win32/win32_shell.hpp"

#include <objbase.h>

#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/windows/administrators_only.hpp"
#include "shell/win32/default_handler.hpp"
#include "shell/win32/default_icon.hpp"
#include "shell/win32/known_folders.hpp"
#include "shell/win32/menu_bar.hpp"
#include "shell/win32/page_dialog_box.hpp"
#include "shell/win32/shell_window.hpp"

namespace ivro::shell::win32 {

Win32Shell::Win32Shell(AppBuilder builder, AppContext context, std::unique_ptr<WebViewEngine> engine)
    : WindowSet(std::move(builder), std::move(context)), engine_(std::move(engine)) {}

// The windows go while the engine their web views come from is still here; the downloads
// stop first, while their windows can still tell how they ended. A shell made only for its
// folders has no engine.
Win32Shell::~Win32Shell() {
  if (engine_) engine_->cancel_downloads();
  destroy_windows();
}

std::expected<void, std::string> Win32Shell::run() {
  if (context().default_icon) icon_.reset(create_icon(*context().default_icon));
  if (auto registered = ShellWindow::register_class(icon_.get()); !registered) return registered;

  run_setup();
  // With no window left there is nothing the user could end the loop with.
  if (quitting_ || empty()) return {};
  loop_running_ = true;
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (take_page_dialog_key(message)) continue;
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

std::expected<std::unique_ptr<NativeWindow>, std::string> Win32Shell::make_window(shell::WindowHost& host,
                                                                                  const WindowOptions& options,
                                                                                  const MenuBar* menu) {
  auto window = ShellWindow::create(host, *engine_, context().assets, options, menu);
  if (!window) return std::unexpected(window.error());
  return std::move(*window);
}

// Built once to find out whether it can be, before any window changes.
std::expected<void, std::string> Win32Shell::check_menu(const MenuBar& bar) {
  if (auto built = build_window_menu(bar); !built) return std::unexpected(built.error());
  return {};
}

// Every window is asked first: a page on the server may hold work the user has not saved.
// Before the event loop runs, no page has been shown yet.
void Win32Shell::quit_impl() {
  if (quitting_) return;
  if (!loop_running_) {
    quitting_ = true;
    return;
  }
  std::vector<ShellWindow*> asked;
  for_each_window([&asked](NativeWindow& window) { asked.push_back(&static_cast<ShellWindow&>(window)); });
  const auto answer = quit_agreement_.ask(asked.size(), [this] { end(); });
  for (ShellWindow* window : asked) window->ask_page_to_close(answer);
}

void Win32Shell::end() {
  quitting_ = true;
  PostQuitMessage(0);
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

ShellWindow* Win32Shell::find(HWND window) const {
  if (window == nullptr) return nullptr;
  // Every window of this shell is one of its own.
  NativeWindow* found =
      find_if([window](NativeWindow& candidate) { return static_cast<ShellWindow&>(candidate).handle() == window; });
  return static_cast<ShellWindow*>(found);
}

// The system stacks windows with the one used last on top, as the user left them.
void Win32Shell::present_last_used() const {
  struct Search {
    const Win32Shell* shell;
    ShellWindow* found;
  } search{this, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* state = reinterpret_cast<Search*>(data);
        state->found = state->shell->find(window);
        return state->found == nullptr ? TRUE : FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  if (search.found != nullptr) search.found->present();
}

std::expected<void, std::string> run_with_engine(AppBuilder builder, AppContext context,
                                                 const EngineOpener& open_engine, SingleInstance& instance) {
  // The web view engine, the shell's own dialogs and the browser launch need COM on this
  // thread, single-threaded, before the engine opens.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  if (FAILED(com)) return std::unexpected("COM could not be set up on the main thread");
  std::expected<void, std::string> result;
  try {
    auto engine = open_engine();
    if (!engine) {
      CoUninitialize();
      return std::unexpected(engine.error());
    }
    Win32Shell shell(std::move(builder), std::move(context), std::move(*engine));
    // Another start: the user wants the program, which is already here.
    const auto answering = instance.answer_with([&shell] { shell.present_last_used(); });
    result = shell.run();
  } catch (const std::exception& error) {
    result = std::unexpected(std::string(error.what()));
  }
  CoUninitialize();
  return result;
}

}  // namespace ivro::shell::win32
