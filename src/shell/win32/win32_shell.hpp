#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/windows/handle.hpp"
#include "shell/app_builder.hpp"
#include "shell/app_context.hpp"
#include "shell/quit_agreement.hpp"
#include "shell/win32/single_instance.hpp"
#include "shell/win32/web_view.hpp"
#include "shell/window_set.hpp"

namespace ivro::shell::win32 {

class ShellWindow;

// The shell on the Win32 API: one top-level window with one web view per label, all web views
// from one engine. Lives on the main thread.
class Win32Shell final : public WindowSet {
 public:
  Win32Shell(AppBuilder builder, AppContext context, std::unique_ptr<WebViewEngine> engine);
  Win32Shell(const Win32Shell&) = delete;
  Win32Shell& operator=(const Win32Shell&) = delete;
  ~Win32Shell() override;

  // Runs the setup step once, then the event loop until quit or until the last window closes.
  [[nodiscard]] std::expected<void, std::string> run();
  // Brings the program's window that the user used last to the front.
  void present_last_used() const;

 protected:
  std::expected<std::unique_ptr<NativeWindow>, std::string> make_window(shell::WindowHost& host,
                                                                        const WindowOptions& options,
                                                                        const MenuBar* menu) override;
  std::expected<void, std::string> check_menu(const MenuBar& bar) override;
  void quit_impl() override;
  std::expected<std::filesystem::path, std::string> config_dir_impl() const override;
  std::vector<std::filesystem::path> preset_config_dirs_impl() const override;
  std::expected<void, std::string> launch_default_handler_impl(std::string_view uri) override;

 private:
  [[nodiscard]] ShellWindow* find(HWND window) const;
  // Ends the event loop, once every window has agreed to "Salir".
  void end();

  std::unique_ptr<WebViewEngine> engine_;
  platform::IconHandle icon_;
  bool quitting_ = false;
  bool loop_running_ = false;
  QuitAgreement quit_agreement_;
};

// Opens a web view engine; called once COM is set up on the thread that runs the windows.
using EngineOpener = std::function<std::expected<std::unique_ptr<WebViewEngine>, std::string>()>;

// Runs the application on the engine `open_engine` gives, as the session's one program: what
// run_application does once it holds the session.
[[nodiscard]] std::expected<void, std::string> run_with_engine(AppBuilder builder, AppContext context,
                                                               const EngineOpener& open_engine,
                                                               SingleInstance& instance);

}  // namespace ivro::shell::win32
