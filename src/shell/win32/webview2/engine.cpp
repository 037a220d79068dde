#include "engine.hpp"

#include <cstdio>
#include <memory>

#include "environment_options.hpp"
#include "handler.hpp"
#include "ivro/identity.hpp"
#include "view.hpp"

namespace ivro::webview2 {
namespace {

// Where to get the engine, for a machine that lacks it.
constexpr std::string_view runtime_download = "https://go.microsoft.com/fwlink/p/?LinkId=2124703";

std::string missing_runtime() {
  return "falta Microsoft Edge WebView2 Runtime; instálalo desde " + std::string(runtime_download) +
         " y vuelve a abrir " + std::string(identity::product_name);
}

class Engine final : public shell::win32::WebViewEngine {
 public:
  explicit Engine(ComPtr<ICoreWebView2Environment> environment) : environment_(std::move(environment)) {}

  std::expected<std::unique_ptr<shell::win32::WebView>, std::string> create(
      HWND window, const shell::win32::WebViewSetup& setup, shell::win32::WebViewEvents& events) override {
    return std::make_unique<View>(environment_, window, setup, events);
  }

 private:
  ComPtr<ICoreWebView2Environment> environment_;
};

// Runs the thread's messages until `done` or the deadline; the engine answers through them.
bool pump_until(const bool& done, std::chrono::steady_clock::time_point deadline) {
  while (!done) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    (void)MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left.count()), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    MSG message;
    while (!done && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
      if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));
        return false;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

}  // namespace

std::expected<std::unique_ptr<shell::win32::WebViewEngine>, std::string> open_engine(
    const std::filesystem::path& profile_folder, const Runtime& runtime) {
  LPWSTR version = nullptr;
  const HRESULT found = runtime.available_version(nullptr, &version);
  const bool installed = SUCCEEDED(found) && version != nullptr;
  CoTaskMemFree(version);
  if (!installed) return std::unexpected(missing_runtime());

  // Shared with the handler, which the engine may still call after a start that gave up.
  struct Creation {
    bool done = false;
    HRESULT result = E_FAIL;
    ComPtr<ICoreWebView2Environment> environment;
  };
  auto creation = std::make_shared<Creation>();
  auto created = handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [creation](HRESULT outcome, ICoreWebView2Environment* made) {
        creation->result = outcome;
        creation->environment = ComPtr<ICoreWebView2Environment>(made);
        creation->done = true;
        return S_OK;
      });
  const auto options = program_environment_options();
  const HRESULT started =
      runtime.create_environment(nullptr, profile_folder.c_str(), options.get(), created.get());
  if (FAILED(started)) creation->result = started;
  if (SUCCEEDED(started) && !pump_until(creation->done, std::chrono::steady_clock::now() + environment_deadline)) {
    return std::unexpected("el motor web (WebView2) no respondió al abrirse");
  }
  const HRESULT result = creation->result;
  if (result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) return std::unexpected(missing_runtime());
  if (FAILED(result) || !creation->environment) {
    char code[16];
    (void)std::snprintf(code, sizeof(code), "0x%08lX", static_cast<unsigned long>(result));
    return std::unexpected("no se pudo abrir el motor web (WebView2): error " + std::string(code));
  }
  return std::make_unique<Engine>(creation->environment);
}

}  // namespace ivro::webview2
