// The download files on real files, on every platform: the free numbered name, the staging
// folder, and the staging folders that a run cut short leaves behind.
#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>
#else
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/downloads/download_files.hpp"
#include "download_files_fixture.hpp"
#include "platform/download_files.hpp"
#include "platform/utf8_path.hpp"
#include "support/temp_dir.hpp"

namespace ivro {
namespace {

namespace fs = std::filesystem;
using platform::StagingFolder;
using testing::names_in;
using testing::read;
using testing::write;

// Goes through the UTF-8 conversion because Windows reads a narrow string in a path as the active
// code page, which could garble names such as "informe año.pdf".
fs::path named(const fs::path& folder, const std::string& name) { return folder / platform::path_from_utf8(name); }

// Whether the folder is this user's alone and hidden from an ordinary listing: mode 0700 on
// POSIX systems (where the leading dot hides it); on Windows the hidden attribute and an access
// list that lets in no other account.
::testing::AssertionResult is_private_and_hidden(const fs::path& folder) {
  // The leading dot is required on Windows too, where it hides nothing by itself; the attribute is
  // checked as well.
  if (!platform::utf8_from_path(folder.filename()).starts_with('.')) {
    return ::testing::AssertionFailure() << "not a hidden name";
  }
#ifdef _WIN32
  if ((GetFileAttributesW(folder.c_str()) & FILE_ATTRIBUTE_HIDDEN) == 0) {
    return ::testing::AssertionFailure() << "no hidden attribute";
  }
  // list points into the memory of descriptor, so only descriptor is freed, and not before the
  // loop over the entries is done.
  PACL list = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &list, nullptr,
                            &descriptor) != ERROR_SUCCESS) {
    return ::testing::AssertionFailure() << "no access list";
  }
  const std::unique_ptr<void, decltype(&LocalFree)> owned(descriptor, &LocalFree);
  HANDLE token = nullptr;
  OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
  // Holds a TOKEN_USER followed by the SID it points to, so 256 bytes leave ample room. self
  // points into this buffer and stays valid after the token is closed, but not beyond the vector.
  std::vector<std::byte> user(256);
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, user.data(), static_cast<DWORD>(user.size()), &size);
  CloseHandle(token);
  PSID self = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
  // Wine shows a folder's access as its Unix mode: the user, and the system's own account.
  std::vector<std::byte> system(SECURITY_MAX_SID_SIZE);
  DWORD system_size = SECURITY_MAX_SID_SIZE;
  CreateWellKnownSid(WinLocalSystemSid, nullptr, system.data(), &system_size);
  bool user_may_all = false;
  // A null list means that Windows lets everybody in. The loop is then skipped, user_may_all stays
  // false and the check fails, as it should.
  for (DWORD index = 0; list != nullptr && index < list->AceCount; ++index) {
    void* entry = nullptr;
    if (GetAce(list, index, &entry) == 0) return ::testing::AssertionFailure() << "unreadable access list";
    // Entries of other types, such as denials, give nobody access through this list, so they are
    // passed over.
    if (static_cast<ACE_HEADER*>(entry)->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    // The SID is stored in place, starting at this field and running on past it, so its address is
    // what serves as the PSID.
    PSID who = &allowed->SidStart;
    if (EqualSid(who, self) != 0) {
      // Every bit of FILE_ALL_ACCESS has to be there; read and write alone would not do.
      user_may_all = (allowed->Mask & FILE_ALL_ACCESS) == FILE_ALL_ACCESS;
    } else if (EqualSid(who, system.data()) == 0) {
      return ::testing::AssertionFailure() << "another account may use it";
    }
  }
  if (!user_may_all) return ::testing::AssertionFailure() << "the user may not do everything with it";
#else
  struct stat info{};
  if (::stat(folder.c_str(), &info) != 0) return ::testing::AssertionFailure() << "missing";
  // The mask drops the file type, and the rest must be exactly 0700: both 0750 and 0600 fail. The
  // message prints the whole mode in octal, as in 40750 for a folder.
  if ((info.st_mode & 0777U) != 0700U) return ::testing::AssertionFailure() << "mode " << std::oct << info.st_mode;
#endif
  return ::testing::AssertionSuccess();
}

// The files in the folder beforehand, the name asked for, and the name the download should end up
// with.
struct FreeNameCase {
  std::vector<std::string> already_there;
  std::string name;
  std::string taken;
};

// Needed for GetParam in the TEST_P below. The plain TESTs that share its name do not derive from
// it and have no parameter.
class MoveToFreeName : public ::testing::TestWithParam<FreeNameCase> {};

TEST_P(MoveToFreeName, TakesTheFirstFreeNameAndLeavesEveryOtherFileAsItWas) {
  ivro::testing::TempDir root;
  const fs::path folder = root.path() / "Descargas";
  fs::create_directory(folder);
  std::set<std::string> expected_names;
  for (const auto& name : GetParam().already_there) {
    // Each file contains its own name, so a file overwritten or swapped with another shows in its
    // contents.
    write(named(folder, name), "archivo del usuario: " + name);
    expected_names.insert(name);
  }
  const fs::path downloaded = root.path() / "descargado";
  write(downloaded, "contenido nuevo");

  auto moved = move_to_free_name(downloaded, folder, GetParam().name);

  ASSERT_TRUE(moved) << moved.error();
  EXPECT_EQ(*moved, GetParam().taken);
  EXPECT_EQ(read(named(folder, GetParam().taken)), "contenido nuevo");
  // The download is moved and not copied.
  EXPECT_FALSE(fs::exists(downloaded));
  for (const auto& name : GetParam().already_there) {
    EXPECT_EQ(read(named(folder, name)), "archivo del usuario: " + name) << name;
  }
  expected_names.insert(GetParam().taken);
  // The whole folder is compared, so a leftover placeholder or temporary file fails the test too.
  EXPECT_EQ(names_in(folder), expected_names);
}

// The number goes before the extension, and .tar.gz counts as one: a.tar.gz gives "a (1).tar.gz".
// A name without an extension gets it at the end.
INSTANTIATE_TEST_SUITE_P(
    Table, MoveToFreeName,
    ::testing::Values(FreeNameCase{{}, "informe.pdf", "informe.pdf"},
                      FreeNameCase{{"informe.pdf"}, "informe.pdf", "informe (1).pdf"},
                      FreeNameCase{{"informe.pdf", "informe (1).pdf"}, "informe.pdf", "informe (2).pdf"},
                      // A gap is filled: the first free name is taken, not the one after the highest.
                      FreeNameCase{{"informe.pdf", "informe (2).pdf"}, "informe.pdf", "informe (1).pdf"},
                      FreeNameCase{{"notes.txt", "otra cosa.txt"}, "notes.txt", "notes (1).txt"},
                      FreeNameCase{{"LEEME"}, "LEEME", "LEEME (1)"},
                      FreeNameCase{{"a.tar.gz"}, "a.tar.gz", "a (1).tar.gz"},
                      FreeNameCase{{"informe año.pdf"}, "informe año.pdf", "informe año (1).pdf"}));

TEST(MoveToFreeName, CountsFoldersAsTakenNames) {
  ivro::testing::TempDir root;
  const fs::path folder = root.path() / "Descargas";
  fs::create_directories(folder / "informe.pdf");
  const fs::path downloaded = root.path() / "descargado";
  write(downloaded, "nuevo");

  auto moved = move_to_free_name(downloaded, folder, "informe.pdf");

  ASSERT_TRUE(moved) << moved.error();
  EXPECT_EQ(*moved, "informe (1).pdf");
  EXPECT_TRUE(fs::is_directory(folder / "informe.pdf"));
  // The download must not land inside the folder that holds its name either.
  EXPECT_TRUE(fs::is_empty(folder / "informe.pdf"));
}

TEST(MoveToFreeName, LeavesNoClaimBehindWhenTheMoveFails) {
  ivro::testing::TempDir root;
  const fs::path folder = root.path() / "Descargas";
  fs::create_directory(folder);

  // The source does not exist, so a free name can be found but the move to it has to fail.
  auto moved = move_to_free_name(root.path() / "no-existe", folder, "informe.pdf");

  ASSERT_FALSE(moved);
  EXPECT_NE(moved.error().find("informe.pdf"), std::string::npos) << moved.error();
  // Whatever was put in place to hold informe.pdf is gone again, so a later download can still get
  // the plain name.
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST(StagingFolder, IsAHiddenPrivateFolderRemovedWithItsContents) {
  ivro::testing::TempDir root;
  // Declared outside the block because the path is still needed once the folder's owner has been
  // destroyed.
  std::optional<fs::path> seen;
  {
    auto first = create_staging_folder(root.path());
    auto second = create_staging_folder(root.path());
    ASSERT_TRUE(first) << first.error();
    ASSERT_TRUE(second) << second.error();
    // Two downloads can be staged in the same folder at once, so each needs a name of its own.
    EXPECT_NE(first->path(), second->path());
    EXPECT_EQ(first->path().parent_path(), root.path());
    EXPECT_TRUE(is_private_and_hidden(first->path()));
    write(first->path() / "informe.pdf", "a medias");
    write(first->path() / "informe.pdf.wkdownload", "a medias");
    seen = first->path();

    // Moving hands the folder over: it goes once, with its new owner.
    StagingFolder moved = std::move(*first);
    // first has been moved from but is still alive here. Its destructor runs after that of moved
    // and must leave the path alone.
    EXPECT_TRUE(fs::exists(*seen));
  }
  EXPECT_FALSE(fs::exists(*seen));
  // The second folder, which was never moved, is gone as well.
  EXPECT_TRUE(fs::is_empty(root.path()));
}

// The parent folder is missing and is not created along the way; the error has to name it.
TEST(StagingFolder, FailsWithTheFolderNamedWhenItCannotBeCreated) {
  ivro::testing::TempDir root;
  auto staging = create_staging_folder(root.path() / "no-existe");
  ASSERT_FALSE(staging);
  EXPECT_NE(staging.error().find("no-existe"), std::string::npos) << staging.error();
}

// What may be in a download folder at start, and whether the sweep takes it.
struct LeftoverCase {
  std::string name;
  bool folder;
  bool removed;
};

class AbandonedStagingFolders : public ::testing::TestWithParam<LeftoverCase> {};

TEST_P(AbandonedStagingFolders, GoWithTheirContentsAndNothingElseDoes) {
  ivro::testing::TempDir root;
  const fs::path entry = named(root.path(), GetParam().name);
  if (GetParam().folder) {
    // The folder gets a file so that removing it takes a recursive delete, and so that a folder
    // that stays can be checked for its contents.
    fs::create_directory(entry);
    write(entry / "informe.pdf", "a medias");
  } else {
    write(entry, "archivo del usuario");
  }
  // Present in every case, to show that the sweep leaves ordinary files alone.
  write(root.path() / "informe.pdf", "del usuario");

  platform::remove_abandoned_staging_folders(root.path());

  std::set<std::string> expected{"informe.pdf"};
  if (!GetParam().removed) expected.insert(GetParam().name);
  EXPECT_EQ(names_in(root.path()), expected);
  EXPECT_EQ(read(root.path() / "informe.pdf"), "del usuario");
  // A folder can keep its name and still be emptied, so the file inside is read as well.
  if (!GetParam().removed && GetParam().folder) {
    EXPECT_EQ(read(entry / "informe.pdf"), "a medias");
  }
}

// The rows mark out the pattern: ".descarga-" in lower case, then exactly six letters or digits.
// Ab3d is too short, Ab3dE9x is one too long, and Ab3d-9 has the right length but contains a
// hyphen.
INSTANTIATE_TEST_SUITE_P(
    Table, AbandonedStagingFolders,
    ::testing::Values(LeftoverCase{".descarga-Ab3dE9", true, true}, LeftoverCase{".descarga-000000", true, true},
                      // The user's own, not of the program's pattern.
                      LeftoverCase{".descarga-Ab3d", true, false}, LeftoverCase{".descarga-Ab3dE9x", true, false},
                      LeftoverCase{".descarga-Ab3d-9", true, false}, LeftoverCase{"descarga-Ab3dE9", true, false},
                      LeftoverCase{".Descarga-Ab3dE9", true, false},
                      // A file of the pattern's name is not a staging folder.
                      LeftoverCase{".descarga-Ab3dE9", false, false}));

// The name of a running download's folder does not save it from the sweep; what does is that its
// StagingFolder is still alive. running therefore has to stay in scope until the last check, and
// its destructor then removes the folder.
TEST(AbandonedStagingFolders, TheFoldersOfRunningDownloadsStay) {
  ivro::testing::TempDir root;
  auto running = create_staging_folder(root.path());
  ASSERT_TRUE(running) << running.error();
  write(running->path() / "informe.pdf", "a medias");

  platform::remove_abandoned_staging_folders(root.path());

  EXPECT_EQ(read(running->path() / "informe.pdf"), "a medias");
}

}  // namespace
}  // namespace ivro
