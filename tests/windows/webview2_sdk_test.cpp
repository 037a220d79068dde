// The restored WebView2 SDK is usable from this compiler: its header compiles with mingw-w64,
// and the loader DLL that ships beside the program is Microsoft's x64 loader, whose two exports
// the binding calls have the types the header declares.
#include <windows.h>
// After windows.h, which it needs.
#include <WebView2.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <type_traits>

namespace ivro {
namespace {

// The loader that the build copies beside this test, as the install puts it beside the program.
std::filesystem::path loader_path() {
  std::wstring module(MAX_PATH, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
  module.resize(length);
  return std::filesystem::path(module).parent_path() / L"WebView2Loader.dll";
}

struct Loader {
  HMODULE module = LoadLibraryExW(loader_path().c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  Loader() = default;
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;
  ~Loader() {
    if (module) FreeLibrary(module);
  }
  template <typename Function>
  Function* find(const char* name) const {
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  }
};

// The event token of the header is the one of mingw's eventtoken.h, reached through the shim.
static_assert(sizeof(EventRegistrationToken) == sizeof(__int64));
// A MIDL interface is a vtable pointer alone, as in the compiler the SDK was made for.
static_assert(sizeof(ICoreWebView2) == sizeof(void*));
static_assert(std::is_base_of_v<ICoreWebView2, ICoreWebView2_2>);

TEST(WebView2Sdk, LoaderExportsTheEntryPointsOfTheHeader) {
  const Loader loader;
  ASSERT_NE(loader.module, nullptr) << "the loader DLL did not load (error " << GetLastError() << ")";
  EXPECT_NE(loader.find<decltype(CreateCoreWebView2EnvironmentWithOptions)>("CreateCoreWebView2EnvironmentWithOptions"),
            nullptr);
  EXPECT_NE(loader.find<decltype(GetAvailableCoreWebView2BrowserVersionString)>(
                "GetAvailableCoreWebView2BrowserVersionString"),
            nullptr);
}

// Wine has no Edge runtime: the loader finds none and says so, rather than inventing one.
TEST(WebView2Sdk, LoaderReportsNoRuntimeWhereNoneIsInstalled) {
  const Loader loader;
  ASSERT_NE(loader.module, nullptr);
  const auto available = loader.find<decltype(GetAvailableCoreWebView2BrowserVersionString)>(
      "GetAvailableCoreWebView2BrowserVersionString");
  ASSERT_NE(available, nullptr);
  LPWSTR version = nullptr;
  const HRESULT result = available(nullptr, &version);
  const bool found = SUCCEEDED(result) && version != nullptr;
  CoTaskMemFree(version);
  EXPECT_FALSE(found) << "result " << std::hex << result;
}

}  // namespace
}  // namespace ivro
