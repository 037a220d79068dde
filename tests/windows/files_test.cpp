// The program's files on Windows: the atomic save with its temporary files, and reading small
// regular files. The same guarantees as on POSIX systems, tested the same way where Windows
// allows (a running save is one holding its temporary file open).
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/files.hpp"
#include "platform/system_error_text.hpp"
#include "platform/utf8_path.hpp"
#include "support/temp_dir.hpp"
#include "support/text_file.hpp"

namespace ivro {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::write_bytes;

// Lists one level of the folder, subfolders included. A set makes the unspecified order of
// directory_iterator irrelevant, so one comparison notices a file too many as well as one missing.
std::set<std::string> entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(platform::utf8_from_path(entry.path().filename()));
  return names;
}

// The target's name, a process id and a number, joined by dots: in process 812, own_temporary(3)
// gives ".settings.json.812.3.tmp".
std::string own_temporary(int number) {
  return ".settings.json." + std::to_string(GetCurrentProcessId()) + "." + std::to_string(number) + ".tmp";
}

class AtomicSave : public ::testing::Test {
 protected:
  [[nodiscard]] fs::path folder() const { return temp_.path(); }
  [[nodiscard]] fs::path target() const { return temp_.path() / "settings.json"; }

  testing::TempDir temp_;
};

TEST_F(AtomicSave, WritesTheExactBytesAndLeavesNothingElse) {
  ASSERT_TRUE(platform::replace_file_atomically(target(), "first\n").has_value());
  EXPECT_EQ(read_bytes(target()), "first\n");
  // The length is given because the text holds a zero byte; without it the string would end after
  // "a". The six bytes are a, zero, b, carriage return, line feed and 0xFF.
  const std::string binary("a\0b\r\n\xFF", 6);
  ASSERT_TRUE(platform::replace_file_atomically(target(), binary).has_value());
  EXPECT_EQ(read_bytes(target()), binary) << "no text-mode translation";
  EXPECT_EQ(entries(folder()), std::set<std::string>{"settings.json"});
}

TEST_F(AtomicSave, LeavesTheTemporaryFileOfARunningSaveAlone) {
  // A running save holds its temporary file open, and nobody may delete it meanwhile.
  const std::string running = own_temporary(0);
  write_bytes(folder() / running, "partial");
  // With no FILE_SHARE_DELETE in the share mode, Windows refuses to delete or rename the file
  // while this handle is open. Adding that flag would take away what keeps the file in place here.
  HANDLE held = CreateFileW((folder() / running).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  auto saved = platform::replace_file_atomically(target(), "mine");

  // Closed before the assertions, since a failing ASSERT_TRUE leaves the test at once and the open
  // handle would then keep the file from being deleted.
  CloseHandle(held);
  ASSERT_TRUE(saved.has_value()) << platform::system_error_text(saved.error());
  EXPECT_EQ(read_bytes(target()), "mine");
  EXPECT_EQ(read_bytes(folder() / running), "partial");
  EXPECT_EQ(entries(folder()), (std::set<std::string>{"settings.json", running}));
}

TEST_F(AtomicSave, RemovesTheLeftoversOfSavesCutShortAndOnlyThem) {
  write_bytes(target(), "old");
  // Nobody holds these open, which is what makes them leftovers: the third carries this very
  // process's id, like the spared file in the test above, and still has to go.
  const std::set<std::string> leftovers = {".settings.json.4242.0.tmp", ".settings.json.1.17.tmp", own_temporary(3)};
  for (const auto& name : leftovers) write_bytes(folder() / name, "partial");
  // Apart from the target, each name misses the pattern somewhere: numbers absent or one too many,
  // text after .tmp, a process id that is a letter, negative or empty, no leading dot, or another
  // target's name.
  std::set<std::string> kept = {"settings.json",
                                ".settings.json.bak",
                                ".settings.json.4242.tmp",
                                ".settings.json.4242.0.1.tmp",
                                ".settings.json.4242.0.tmp.bak",
                                ".settings.json.x.0.tmp",
                                ".settings.json.-1.0.tmp",
                                ".settings.json..0.tmp",
                                "settings.json.4242.0.tmp",
                                ".other.json.4242.0.tmp"};
  for (const auto& name : kept) {
    if (name != "settings.json") write_bytes(folder() / name, "someone's");
  }
  // Named as a temporary file, but a folder.
  fs::create_directory(folder() / ".settings.json.6.0.tmp");
  write_bytes(folder() / ".settings.json.6.0.tmp" / "inside", "x");
  // Added after the loop, which would otherwise try to write a file under the folder's name.
  kept.insert(".settings.json.6.0.tmp");

  ASSERT_TRUE(platform::replace_file_atomically(target(), "new").has_value());

  EXPECT_EQ(entries(folder()), kept);
  EXPECT_EQ(read_bytes(folder() / ".settings.json.bak"), "someone's");
  EXPECT_TRUE(fs::exists(folder() / ".settings.json.6.0.tmp" / "inside"));
  EXPECT_EQ(read_bytes(target()), "new");
}

TEST_F(AtomicSave, TargetThatIsAFolderFailsAndTheTemporaryFileIsGone) {
  fs::create_directories(target() / "inside");
  auto saved = platform::replace_file_atomically(target(), "x");
  ASSERT_FALSE(saved.has_value());
  EXPECT_EQ(saved.error().category(), std::system_category());
  // The one entry is the folder itself; a temporary file left behind by the failed save would be a
  // second.
  EXPECT_EQ(entries(folder()), std::set<std::string>{"settings.json"});
  EXPECT_TRUE(fs::is_directory(target() / "inside"));
}

TEST_F(AtomicSave, MissingFolderFailsWithTheSystemsError) {
  auto saved = platform::replace_file_atomically(folder() / "missing" / "settings.json", "x");
  ASSERT_FALSE(saved.has_value());
  // Windows gives this code when a folder on the way is missing, and ERROR_FILE_NOT_FOUND when
  // only the last name is. The comparison covers the category as well as the number.
  EXPECT_EQ(saved.error(), std::error_code(ERROR_PATH_NOT_FOUND, std::system_category()));
  EXPECT_EQ(entries(folder()), std::set<std::string>{});
}

TEST_F(AtomicSave, NamesOutsideAsciiWork) {
  // On Windows a path built straight from a narrow string is read in the active code page, which
  // need not be UTF-8, so the conversion has to be explicit.
  const fs::path folder_u8 = folder() / platform::path_from_utf8("configuraci\u00F3n \u4E2D");
  ASSERT_TRUE(platform::make_private_folder(folder_u8 / "com.veskastudio.ivro").has_value());
  const fs::path file = folder_u8 / "com.veskastudio.ivro" / platform::path_from_utf8("ajust\u00E9s.json");
  ASSERT_TRUE(platform::replace_file_atomically(file, "{}").has_value());
  EXPECT_EQ(platform::read_small_regular_file(file, 100), "{}");
  EXPECT_EQ(entries(file.parent_path()), std::set<std::string>{"ajust\u00E9s.json"});
}

TEST(PrivateFolder, CreatesMissingParentsAndRefusesWhatIsNoFolder) {
  testing::TempDir temp;
  const fs::path folder = temp.path() / "a" / "b" / "com.veskastudio.ivro";
  ASSERT_TRUE(platform::make_private_folder(folder).has_value());
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(platform::make_private_folder(folder).has_value()) << "an existing folder is fine";

  write_bytes(temp.path() / "file", "x");
  auto made = platform::make_private_folder(temp.path() / "file");
  ASSERT_FALSE(made.has_value());
  // CreateDirectoryW reports this same code for an existing folder and an existing file, so the
  // code alone cannot tell the accepted second call above from this refused one.
  EXPECT_EQ(made.error(), std::error_code(ERROR_ALREADY_EXISTS, std::system_category()));
  auto below = platform::make_private_folder(temp.path() / "file" / "below");
  EXPECT_FALSE(below.has_value());
}

TEST(PrivateFile, IsCreatedEmptyKeptWhenThereAndRefusedWhenAFolder) {
  testing::TempDir temp;
  ASSERT_TRUE(platform::make_private_file(temp.path() / "new.sqlite").has_value());
  EXPECT_EQ(fs::file_size(temp.path() / "new.sqlite"), 0u);
  write_bytes(temp.path() / "old.sqlite", "earlier content");
  ASSERT_TRUE(platform::make_private_file(temp.path() / "old.sqlite").has_value());
  EXPECT_EQ(read_bytes(temp.path() / "old.sqlite"), "earlier content");
  fs::create_directory(temp.path() / "folder.sqlite");
  EXPECT_FALSE(platform::make_private_file(temp.path() / "folder.sqlite").has_value());
}

TEST(ReadSmallRegularFile, ReadsUpToTheLimitAndNothingElse) {
  testing::TempDir temp;
  write_bytes(temp.path() / "at-limit", std::string(100, 'x'));
  write_bytes(temp.path() / "over-limit", std::string(101, 'x'));
  EXPECT_EQ(platform::read_small_regular_file(temp.path() / "at-limit", 100), std::string(100, 'x'));
  // One byte over the limit gives nothing at all, not the first 100 bytes.
  EXPECT_EQ(platform::read_small_regular_file(temp.path() / "over-limit", 100), std::nullopt);
  EXPECT_EQ(platform::read_small_regular_file(temp.path() / "missing", 100), std::nullopt);
  EXPECT_EQ(platform::read_small_regular_file(temp.path(), 100), std::nullopt) << "a folder";
  // NUL can be opened from any folder and reads as empty, so a reader that did not check the
  // file's type would return an empty string here instead of nullopt.
  EXPECT_EQ(platform::read_small_regular_file("NUL", 100), std::nullopt) << "a device";
}

}  // namespace
}  // namespace ivro
