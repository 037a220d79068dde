/*
 * Finds the running program's folder, loads the engine's loader DLL from it by path and looks up
 * its two entry points, returning both or an error text in Spanish.
 */
#include "runtime.hpp"

#include <filesystem>

#include "ivro/identity.hpp"

namespace ivro::webview2 {
namespace {

constexpr const wchar_t* loader_name = L"WebView2Loader.dll";

std::filesystem::path program_folder() {
  std::wstring module(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
    // A path that does not fit returns the full buffer size: 260 from a 260-character buffer means
    // cut short, so the next try has 520.
    if (length < module.size()) {
      module.resize(length);
      return std::filesystem::path(module).parent_path();
    }
    module.resize(module.size() * 2);
  }
}

template <class Function>
Function entry_point(HMODULE module, const char* name) {
  // A missing export stays null through both casts, for load_runtime to check.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

std::expected<Runtime, std::string> load_runtime() {
  const std::filesystem::path path = program_folder() / loader_name;
  // The flags also limit where the DLL's own dependencies are sought: its folder, then System32.
  HMODULE module =
      LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) {
    return std::unexpected(std::string("falta WebView2Loader.dll junto al programa; vuelve a instalar ") +
                           std::string(identity::product_name));
  }
  Runtime runtime{
      .create_environment = entry_point<Runtime::CreateEnvironment>(module, "CreateCoreWebView2EnvironmentWithOptions"),
      .available_version =
          entry_point<Runtime::AvailableVersion>(module, "GetAvailableCoreWebView2BrowserVersionString"),
  };
  if (runtime.create_environment == nullptr || runtime.available_version == nullptr) {
    FreeLibrary(module);
    return std::unexpected(std::string("WebView2Loader.dll no es válido; vuelve a instalar ") +
                           std::string(identity::product_name));
  }
  // The module is not freed here, since both pointers lead into it.
  return runtime;
}

}  // namespace ivro::webview2
