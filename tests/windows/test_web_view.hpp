#pragma once

#include "shell/win32/web_view.hpp"

namespace ivro::testing {

// Stands in for the system web view in the tests of the Win32 shell: a read-only text box
// filling the window, which lists what the shell asked of it ("navigate <address>", "script
// <text>", "asked to close"), one a line, for a test to read through the window's text.
class TestWebViewEngine final : public shell::win32::WebViewEngine {
 public:
  std::expected<std::unique_ptr<shell::win32::WebView>, std::string> create(
      HWND window, const shell::win32::WebViewSetup& setup, shell::win32::WebViewEvents& events) override;
};

}  // namespace ivro::testing
