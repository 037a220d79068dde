// The Windows services of the program: folders, threads, error texts and the browser launch.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "core/text/utf8.hpp"
#include "platform/system_error_text.hpp"
#include "platform/thread.hpp"
#include "platform/utf8_path.hpp"
#include "platform/wide_text.hpp"
#include "shell/win32/default_handler.hpp"
#include "shell/win32/known_folders.hpp"
#include "support/temp_dir.hpp"

namespace ivro {
namespace {

namespace fs = std::filesystem;

TEST(SystemErrorText, IsTheSystemsMessageInUtf8WithTheCode) {
  for (const DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_DISK_FULL}) {
    const std::string text = system_error_text({static_cast<int>(code), std::system_category()});
    SCOPED_TRACE(text);
    const std::string suffix = " (os error " + std::to_string(code) + ")";
    ASSERT_TRUE(text.ends_with(suffix));
    const std::string message = text.substr(0, text.size() - suffix.size());
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << "no line break of the system's text is kept";
    EXPECT_TRUE(utf8::is_valid(message));
    EXPECT_NE(message.find_first_not_of(' '), std::string::npos);
  }
}

TEST(SystemErrorText, ErrnoValuesKeepTheirOwnMeaning) {
  // errno 17 is "file exists"; as a Windows code, 17 would be "cannot move to a different drive".
  const std::string text = system_error_text(std::make_error_code(std::errc::file_exists));
  EXPECT_EQ(text, std::generic_category().message(EEXIST) + " (os error " + std::to_string(EEXIST) + ")");
}

TEST(WideText, RoundTripsTextOutsideAscii) {
  const std::string text = "configuraci\u00F3n \u4E2D\u6587 \U0001F600";
  const std::wstring wide = platform::wide_from_utf8(text);
  EXPECT_EQ(wide, L"configuraci\u00F3n \u4E2D\u6587 \U0001F600");
  EXPECT_EQ(platform::utf8_from_wide(wide), text);
  EXPECT_EQ(platform::wide_from_utf8("a\xFF"
                                     "b"),
            L"a\uFFFDb");
}

TEST(Utf8Path, NamesTheFileThatTheWideApiSees) {
  testing::TempDir temp;
  const std::string name = "se\u00F1al \u00E9t\u00E9.json";
  const fs::path path = temp.path() / platform::path_from_utf8(name);
  std::ofstream(path) << "x";
  const std::wstring wide = temp.path().wstring() + L"\\se\u00F1al \u00E9t\u00E9.json";
  EXPECT_NE(GetFileAttributesW(wide.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(platform::utf8_from_path(path.filename()), name);
}

TEST(ThreadWithStack, RunsTheWorkOnAThreadWithTheWholeStackReserved) {
  constexpr std::size_t eight_mib = std::size_t{8} * 1024 * 1024;
  DWORD worker = 0;
  ULONG_PTR low = 0;
  ULONG_PTR high = 0;
  auto ran = platform::run_on_thread_with_stack(eight_mib, [&] {
    worker = GetCurrentThreadId();
    GetCurrentThreadStackLimits(&low, &high);
  });
  ASSERT_TRUE(ran.has_value()) << ran.error();
  EXPECT_NE(worker, 0u);
  EXPECT_NE(worker, GetCurrentThreadId());
  EXPECT_EQ(high - low, eight_mib);
}

TEST(ThreadWithStack, ImpossibleStackIsTheSystemsError) {
  auto ran = platform::run_on_thread_with_stack(~std::size_t{0} >> 2, [] {});
  ASSERT_FALSE(ran.has_value());
  EXPECT_NE(ran.error().find(" (os error "), std::string::npos) << ran.error();
}

// The folders as the system's environment names them by default.
fs::path environment_folder(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value == nullptr ? fs::path() : fs::path(value);
}

TEST(AppFolder, SettingsUnderRoamingAndProfileUnderLocalApplicationData) {
  auto roaming = shell::win32::app_folder(shell::win32::UserFolder::roaming);
  auto local = shell::win32::app_folder(shell::win32::UserFolder::local);
  ASSERT_TRUE(roaming.has_value()) << roaming.error();
  ASSERT_TRUE(local.has_value()) << local.error();
  EXPECT_EQ(roaming->filename(), "com.veskastudio.ivro");
  EXPECT_EQ(local->filename(), "com.veskastudio.ivro");
  EXPECT_TRUE(fs::equivalent(roaming->parent_path(), environment_folder(L"APPDATA")));
  EXPECT_TRUE(fs::equivalent(local->parent_path(), environment_folder(L"LOCALAPPDATA")));
  EXPECT_NE(*roaming, *local);
}

// Makes the argument recorder (argument_recorder.cpp) the handler of http addresses for this
// user while it lives, as a browser registers itself.
class RecorderAsBrowser {
 public:
  RecorderAsBrowser() {
    const std::wstring recorder = fs::absolute(IVRO_ARGUMENT_RECORDER).wstring();
    const std::wstring command = L"\"" + recorder + L"\" \"%1\"";
    LSTATUS status = RegSetKeyValueW(HKEY_CURRENT_USER, key, nullptr, REG_SZ, command.c_str(),
                                     static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    registered_ = status == ERROR_SUCCESS;
  }
  RecorderAsBrowser(const RecorderAsBrowser&) = delete;
  RecorderAsBrowser& operator=(const RecorderAsBrowser&) = delete;
  ~RecorderAsBrowser() { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\http"); }
  [[nodiscard]] bool registered() const { return registered_; }

 private:
  static constexpr const wchar_t* key = L"Software\\Classes\\http\\shell\\open\\command";
  bool registered_ = false;
};

// What the recorder wrote: one line per argument it was given; nothing until it has written.
std::optional<std::string> recorded(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::optional<std::string> wait_for_record(const fs::path& file) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto text = recorded(file)) return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

TEST(LaunchDefaultHandler, HandsTheAddressToTheBrowserAsItsOneArgument) {
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE), S_OK);
  RecorderAsBrowser browser;
  ASSERT_TRUE(browser.registered());
  testing::TempDir temp;
  const char* addresses[] = {
      "https://ivro.example/a&b|c^d%25e<f>g?h=1&i=%22j%22",
      "http://ivro.example:8080/informe%20anual/&calc.exe",
      "https://xn--bcher-kva.example/%E2%82%AC",
  };
  int run = 0;
  for (const char* address : addresses) {
    SCOPED_TRACE(address);
    const fs::path record = temp.path() / ("launch-" + std::to_string(run++) + ".txt");
    ASSERT_TRUE(SetEnvironmentVariableW(L"IVRO_RECORDER_OUTPUT", record.wstring().c_str()));
    auto launched = shell::win32::launch_default_handler(address);
    ASSERT_TRUE(launched.has_value()) << launched.error();
    auto arguments = wait_for_record(record);
    ASSERT_TRUE(arguments.has_value()) << "the handler never ran";
    EXPECT_EQ(*arguments, std::string(address) + "\n");
  }
  CoUninitialize();
}

}  // namespace
}  // namespace ivro
