#include "test_web_view.hpp"

#include <functional>

#include "platform/wide_text.hpp"

namespace ivro::testing {
namespace {

class TestWebView final : public shell::win32::WebView {
 public:
  explicit TestWebView(HWND box) : box_(box) {}

  // A page holding work the user has not saved (IVRO_TEST_PAGE_KEEPS_WORK set) answers that it
  // stays, as the user does who chooses to stay on it.
  void ask_to_close(std::function<void(bool close)> answer) override {
    append("asked to close", "");
    answer(GetEnvironmentVariableW(L"IVRO_TEST_PAGE_KEEPS_WORK", nullptr, 0) == 0);
  }

  void navigate(std::string_view url) override { append("navigate ", url); }
  void run_program_script(std::string_view script, const shell::ScriptNavigation& /*navigation*/) override {
    append("script ", script);
  }
  void fit_to(HWND window) override {
    RECT client{};
    GetClientRect(window, &client);
    MoveWindow(box_, 0, 0, client.right, client.bottom, TRUE);
  }

 private:
  void append(std::string_view kind, std::string_view text) {
    const int length = GetWindowTextLengthW(box_);
    SendMessageW(box_, EM_SETSEL, static_cast<WPARAM>(length), static_cast<LPARAM>(length));
    const std::wstring line = platform::wide_from_utf8(std::string(kind) + std::string(text)) + L"\r\n";
    SendMessageW(box_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
  }

  HWND box_;  // a child of the window, destroyed with it
};

}  // namespace

std::expected<std::unique_ptr<shell::win32::WebView>, std::string> TestWebViewEngine::create(
    HWND window, const shell::win32::WebViewSetup& /*setup*/, shell::win32::WebViewEvents& /*events*/) {
  HWND box = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | WS_VSCROLL, 0, 0, 0,
                             0, window, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (box == nullptr) return std::unexpected("the test web view could not be created");
  return std::make_unique<TestWebView>(box);
}

}  // namespace ivro::testing
