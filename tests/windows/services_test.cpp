// The Windows services of the program: folders (the download folder too), the preset folder,
// threads, error texts and the browser launch.
#include <windows.h>
// After windows.h, which it needs.
#include <objbase.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/downloads/download_files.hpp"
#include "core/settings/settings.hpp"
#include "core/text/utf8.hpp"
#include "platform/system_error_text.hpp"
#include "platform/thread.hpp"
#include "platform/utf8_path.hpp"
#include "platform/wide_text.hpp"
#include "shell/win32/default_handler.hpp"
#include "shell/win32/known_folders.hpp"
#include "shell/win32/win32_shell.hpp"
#include "support/temp_dir.hpp"

namespace ivro {
namespace {

namespace fs = std::filesystem;

TEST(SystemErrorText, IsTheSystemsMessageInUtf8WithTheCode) {
  const DWORD codes[] = {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_DISK_FULL};
  for (const DWORD code : codes) {
    const std::string text = platform::system_error_text({static_cast<int>(code), std::system_category()});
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
  const std::string text = platform::system_error_text(std::make_error_code(std::errc::file_exists));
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
  auto roaming = shell::win32::app_folder(shell::win32::KnownFolder::roaming);
  auto local = shell::win32::app_folder(shell::win32::KnownFolder::local);
  ASSERT_TRUE(roaming.has_value()) << roaming.error();
  ASSERT_TRUE(local.has_value()) << local.error();
  EXPECT_EQ(roaming->filename(), "com.veskastudio.ivro");
  EXPECT_EQ(local->filename(), "com.veskastudio.ivro");
  EXPECT_TRUE(fs::equivalent(roaming->parent_path(), environment_folder(L"APPDATA")));
  EXPECT_TRUE(fs::equivalent(local->parent_path(), environment_folder(L"LOCALAPPDATA")));
  EXPECT_NE(*roaming, *local);
}

// Downloads go to the user's Downloads known folder, which Wine keeps in the profile; not to
// the "Descargas" that stands in when the desktop names none.
TEST(DownloadFolder, IsTheUsersDownloadsKnownFolder) {
  auto folder = find_download_folder();
  ASSERT_TRUE(folder.has_value()) << folder.error();
  EXPECT_EQ(folder->filename(), "Downloads");
  EXPECT_TRUE(fs::equivalent(folder->parent_path(), environment_folder(L"USERPROFILE")));
}

// Removes a folder the test made, with what it put inside.
class RemovedAfter {
 public:
  explicit RemovedAfter(fs::path folder) : folder_(std::move(folder)) {}
  RemovedAfter(const RemovedAfter&) = delete;
  RemovedAfter& operator=(const RemovedAfter&) = delete;
  ~RemovedAfter() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

 private:
  fs::path folder_;
};

// The preset folder is the machine's program data's; one that a user could make or change is no
// preset (under Wine every file is the user's own, so a trusted folder is left to the descriptor
// cases of administrators_only_test.cpp).
TEST(PresetFolder, IsTheMachinesProgramDataAndIgnoredWhenAUserMadeIt) {
  auto folder = shell::win32::app_folder(shell::win32::KnownFolder::program_data);
  ASSERT_TRUE(folder.has_value()) << folder.error();
  EXPECT_EQ(folder->filename(), "com.veskastudio.ivro");
  EXPECT_TRUE(fs::equivalent(folder->parent_path(), environment_folder(L"ProgramData")));

  ASSERT_FALSE(fs::exists(*folder)) << "left over from elsewhere: " << *folder;
  const RemovedAfter cleanup(*folder);
  fs::create_directories(*folder);
  std::ofstream(*folder / "settings.json", std::ios::binary) << R"({"server_url": "https://ivro.empresa.example"})";
  shell::AppBuilder builder;
  AppContext context;
  const shell::win32::Win32Shell shell(std::move(builder), std::move(context), nullptr);
  EXPECT_TRUE(shell.preset_config_dirs().empty());
  const testing::TempDir user;
  EXPECT_EQ(settings::load_server_url(settings::ConfigFolder(user.path()), shell.preset_config_dirs()), std::nullopt);
}

}  // namespace
}  // namespace ivro
