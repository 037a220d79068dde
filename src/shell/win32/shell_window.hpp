#pragma once

#include <windows.h>

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "shell/menu_model.hpp"
#include "shell/native_window.hpp"
#include "shell/script_navigation.hpp"
#include "shell/win32/download_bar.hpp"
#include "shell/win32/menu_bar.hpp"
#include "shell/win32/web_view.hpp"
#include "shell/window_host.hpp"
#include "shell/window_options.hpp"

namespace ivro::shell::win32 {

// One top-level window with its web view, reporting to its host. Lives on the main thread.
class ShellWindow final : public NativeWindow, private WebViewEvents {
 public:
  // The window class of every program window; registered once, before the first window.
  static std::expected<void, std::string> register_class(HICON icon);

  // Creates the window (hidden) with its menu and its web view on the options' content.
  static std::expected<std::unique_ptr<ShellWindow>, std::string> create(WindowHost& host, WebViewEngine& engine,
                                                                         const assets::AssetTable& assets,
                                                                         const WindowOptions& options,
                                                                         const MenuBar* menu);
  ShellWindow(const ShellWindow&) = delete;
  ShellWindow& operator=(const ShellWindow&) = delete;
  ~ShellWindow() override;

  [[nodiscard]] HWND handle() const { return window_; }
  // The menu's keyboard shortcuts, for the event loop; null without a menu.
  [[nodiscard]] HACCEL shortcuts() const { return shortcuts_.get(); }

  void open() override;
  void present() override;
  void request_close() override;
  // Asks the page whether the window may close, as closing does, without closing it: the
  // answer says whether the page let go (or the user chose to leave it).
  void ask_page_to_close(std::function<void(bool close)> answer);
  void run_script(std::string_view script, const ScriptNavigation& navigation) override;
  [[nodiscard]] WindowState state() const override;
  void toggle_maximize() override;
  // Replaces the menu bar, keeping the inner size.
  [[nodiscard]] std::expected<void, std::string> set_menu(const MenuBar& menu) override;
  void run_edit_command(StandardAction action) override;

 private:
  ShellWindow(WindowHost& host, const assets::AssetTable& assets, const WindowOptions& options);

  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);
  [[nodiscard]] SIZE frame_for(Size inner) const;

  std::string page_message(OriginClass origin, std::string_view message) override;
  assets::AssetResponse app_request(std::string_view path) override;
  std::string server_address() override;
  std::string failure_page(const LoadFailure& failure) override;
  void hand_to_desktop(std::string_view uri) override;
  void reload_keys_pressed() override;
  void menu_key_pressed() override;
  bool ask_permission(std::string_view question) override;
  std::expected<std::unique_ptr<PageDialogBox>, std::string> show_page_dialog(
      const PageDialog& dialog, std::function<void(const PageDialogAnswer&)> answered) override;
  bool ask_downloads(std::string_view question) override;
  void download_changed(std::uint64_t download, const DownloadReport& report,
                        const std::filesystem::path& folder) override;
  RECT web_view_area() override;
  // Puts the download bar and the web view in the client area.
  void lay_out();

  WindowHost& host_;
  const assets::AssetTable& assets_;
  std::string label_;
  WindowContent content_;
  bool app_page_;
  // The server a window on it stands for; a program script that loads another moves it.
  std::string server_;
  Size min_inner_size_;
  HWND window_ = nullptr;
  // The window owns its menu bar (and destroys it with itself); the shortcuts stay here.
  platform::AcceleratorHandle shortcuts_;
  MenuBar menu_model_;
  std::unique_ptr<DownloadBar> download_bar_;
  std::unique_ptr<WebView> web_view_;
  // The page is being asked whether the window may close.
  bool close_asked_ = false;
};

}  // namespace ivro::shell::win32
