#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <WebView2.h>

#include <expected>
#include <string>

namespace ivro::webview2 {

// The two entry points of the engine's loader: all the binding calls before it holds an
// environment. Tests hand in their own.
struct Runtime {
  using CreateEnvironment = HRESULT(STDMETHODCALLTYPE*)(PCWSTR browser_folder, PCWSTR user_data_folder,
                                                        ICoreWebView2EnvironmentOptions* options,
                                                        ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);
  using AvailableVersion = HRESULT(STDMETHODCALLTYPE*)(PCWSTR browser_folder, LPWSTR* version);

  CreateEnvironment create_environment = nullptr;
  AvailableVersion available_version = nullptr;
};

// The loader DLL that ships beside the program, loaded from there and nowhere else (a DLL of
// that name in the current folder or on the search path is never taken), and kept loaded for
// the program's life.
[[nodiscard]] std::expected<Runtime, std::string> load_runtime();

}  // namespace ivro::webview2
