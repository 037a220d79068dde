#pragma once

#include <windows.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/assets/asset_table.hpp"
#include "shell/download_report.hpp"
#include "shell/load_failure.hpp"
#include "shell/page_call.hpp"
#include "shell/script_navigation.hpp"
#include "shell/win32/page_dialog.hpp"

namespace ivro::shell::win32 {

// What a web view asks of the window that hosts it. Called on the main thread, after the
// engine's own handler has returned, so any of them may close windows.
class WebViewEvents {
 public:
  // A call that the page bridge posted (its JSON text), with the class of the page that sent
  // it, fixed for the window and never read from the message; answers the reply that settles
  // the page's promise.
  [[nodiscard]] virtual std::string page_message(OriginClass origin, std::string_view message) = 0;
  // A request for the program's own origin; `path` has no query or fragment.
  [[nodiscard]] virtual assets::AssetResponse app_request(std::string_view path) = 0;
  // The server address the window stands for: where "Reintentar" and a reload after a failure go.
  [[nodiscard]] virtual std::string server_address() = 0;
  // The failure page that stands in for a page that did not load.
  [[nodiscard]] virtual std::string failure_page(const LoadFailure& failure) = 0;
  // The user opened an address away from the server; the desktop may open it.
  virtual void hand_to_desktop(std::string_view uri) = 0;
  // F5 or Ctrl+R in a window on the server.
  virtual void reload_keys_pressed() = 0;
  // F10 while the page had the keyboard: the window's menu bar takes it.
  virtual void menu_key_pressed() = 0;
  // Puts a page's request (`question`, naming the server) to the user; whether she allows it.
  [[nodiscard]] virtual bool ask_permission(std::string_view question) = 0;
  // Shows a page's dialog over the window and returns at once: the page waits for `answered`,
  // the program does not. `answered` runs once, unless the box ends first; it may end the box.
  [[nodiscard]] virtual std::expected<std::unique_ptr<PageDialogBox>, std::string> show_page_dialog(
      const PageDialog& dialog, std::function<void(const PageDialogAnswer&)> answered) = 0;
  // Puts to the user whether the page may go on downloading files by itself (`question`, naming
  // the server); whether she allows it.
  [[nodiscard]] virtual bool ask_downloads(std::string_view question) = 0;
  // How a download of the window's pages stands, `download` telling it from the window's others;
  // `folder` is the one it is saved in (empty when none could be prepared).
  virtual void download_changed(std::uint64_t download, const DownloadReport& report,
                                const std::filesystem::path& folder) = 0;
  // The part of the window's client area the web view fills: all of it but the strips the
  // window shows below it (the download bar).
  [[nodiscard]] virtual RECT web_view_area() = 0;

 protected:
  WebViewEvents() = default;
  WebViewEvents(const WebViewEvents&) = default;
  WebViewEvents& operator=(const WebViewEvents&) = default;
  ~WebViewEvents() = default;
};

// What a web view is for, fixed when it is made.
struct WebViewSetup {
  // The page bridge's label for the window.
  std::string_view label;
  // Made for the program's own page (which never leaves it) rather than for the server.
  bool page_window = false;
};

// One web view, filling the client area of its window.
class WebView {
 public:
  WebView() = default;
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;
  virtual ~WebView() = default;

  virtual void navigate(std::string_view url) = 0;
  // Runs a script of the program's, where the page's own scripts cannot reach it, without
  // waiting for it. When the script is meant to start a load that the page then keeps from
  // starting, the web view starts it itself.
  virtual void run_program_script(std::string_view script, const ScriptNavigation& navigation) = 0;
  // Follows the window's client area after a resize, and hides the view while it is minimised.
  virtual void fit_to(HWND window) = 0;
  // The window moved: pop-ups the view shows go with it.
  virtual void window_moved() {}
  // The window became the active one: the keyboard goes to the page.
  virtual void window_activated() {}
  // The window is asked to close: whether it may, as the page answers (see
  // webview2::PageClosing), later, from the message loop. A view with nothing to ask answers at
  // once.
  virtual void ask_to_close(std::function<void(bool close)> answer) { answer(true); }
};

// The system's web view engine, shared by all windows of the program.
class WebViewEngine {
 public:
  WebViewEngine() = default;
  WebViewEngine(const WebViewEngine&) = delete;
  WebViewEngine& operator=(const WebViewEngine&) = delete;
  virtual ~WebViewEngine() = default;

  // A new web view in `window`, whose pages get the page bridge before any script of theirs
  // runs, asking `events` (which outlive it) what it cannot answer itself.
  [[nodiscard]] virtual std::expected<std::unique_ptr<WebView>, std::string> create(HWND window,
                                                                                    const WebViewSetup& setup,
                                                                                    WebViewEvents& events) = 0;
  // Cancels every running download and waits, running the thread's messages for a few seconds
  // at most, until the engine has let go of their files: nothing partial stays behind when the
  // program ends.
  virtual void cancel_downloads() {}
};

// The system web view with its cookies, storage and cache in `profile_folder`, or why there
// is none. COM must be initialised, single-threaded, on the calling thread.
[[nodiscard]] std::expected<std::unique_ptr<WebViewEngine>, std::string> open_system_web_view(
    const std::filesystem::path& profile_folder);

}  // namespace ivro::shell::win32
