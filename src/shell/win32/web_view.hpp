#pragma once

#include <windows.h>

#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/assets/asset_table.hpp"

namespace ivro::shell::win32 {

// What a web view asks of the window that hosts it. Called on the main thread.
class WebViewEvents {
 public:
  // A call that the page bridge posted (its JSON text), with the origin of the page that sent
  // it as the web view committed it, never as the page claims it; answers the reply that
  // settles the page's promise. The binding carries the reply back to the call it answers.
  [[nodiscard]] virtual std::string bridge_call(std::string_view origin, std::string_view message) = 0;
  // A request for the program's own origin; `path` has no query or fragment.
  [[nodiscard]] virtual assets::AssetResponse app_request(std::string_view path) = 0;

 protected:
  WebViewEvents() = default;
  WebViewEvents(const WebViewEvents&) = default;
  WebViewEvents& operator=(const WebViewEvents&) = default;
  ~WebViewEvents() = default;
};

// One web view, filling the client area of its window.
class WebView {
 public:
  WebView() = default;
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;
  virtual ~WebView() = default;

  virtual void navigate(std::string_view url) = 0;
  // Runs the script in the page without waiting for it.
  virtual void eval_script(std::string_view script) = 0;
  // Follows the window's client area after a resize.
  virtual void fit_to(HWND window) = 0;
};

// The system's web view engine, shared by all windows of the program.
class WebViewEngine {
 public:
  WebViewEngine() = default;
  WebViewEngine(const WebViewEngine&) = delete;
  WebViewEngine& operator=(const WebViewEngine&) = delete;
  virtual ~WebViewEngine() = default;

  // A new web view in `window`, whose pages get the page bridge labelled `label` before any
  // script of theirs runs, asking `events` (which outlive it) what it cannot answer itself.
  [[nodiscard]] virtual std::expected<std::unique_ptr<WebView>, std::string> create(HWND window, std::string_view label,
                                                                                    WebViewEvents& events) = 0;
};

// The system web view with its cookies, storage and cache in `profile_folder`, or why there
// is none. This is the one place that binds to the engine's own interface.
[[nodiscard]] std::expected<std::unique_ptr<WebViewEngine>, std::string> open_system_web_view(
    const std::filesystem::path& profile_folder);

}  // namespace ivro::shell::win32
