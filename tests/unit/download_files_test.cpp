#include "shell/gtk/download_files.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace ivro::shell::gtk {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string read(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

struct FreeNameCase {
  std::vector<std::string> already_there;
  std::string name;
  std::string taken;
};

class MoveToFreeName : public ::testing::TestWithParam<FreeNameCase> {};

TEST_P(MoveToFreeName, TakesTheFirstFreeNameAndLeavesEveryOtherFileAsItWas) {
  ivro::testing::TempDir root;
  const fs::path folder = root.path() / "Descargas";
  fs::create_directory(folder);
  std::set<std::string> expected_names;
  for (const auto& name : GetParam().already_there) {
    write(folder / name, "archivo del usuario: " + name);
    expected_names.insert(name);
  }
  const fs::path downloaded = root.path() / "descargado";
  write(downloaded, "contenido nuevo");

  auto moved = move_to_free_name(downloaded, folder, GetParam().name);

  ASSERT_TRUE(moved) << moved.error();
  EXPECT_EQ(*moved, GetParam().taken);
  EXPECT_EQ(read(folder / GetParam().taken), "contenido nuevo");
  EXPECT_FALSE(fs::exists(downloaded));
  for (const auto& name : GetParam().already_there) {
    EXPECT_EQ(read(folder / name), "archivo del usuario: " + name) << name;
  }
  expected_names.insert(GetParam().taken);
  EXPECT_EQ(names_in(folder), expected_names);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MoveToFreeName,
    ::testing::Values(FreeNameCase{{}, "informe.pdf", "informe.pdf"},
                      FreeNameCase{{"informe.pdf"}, "informe.pdf", "informe (1).pdf"},
                      FreeNameCase{{"informe.pdf", "informe (1).pdf"}, "informe.pdf", "informe (2).pdf"},
                      // A gap is filled: the first free name is taken, not the one after the highest.
                      FreeNameCase{{"informe.pdf", "informe (2).pdf"}, "informe.pdf", "informe (1).pdf"},
                      FreeNameCase{{"notes.txt", "otra cosa.txt"}, "notes.txt", "notes (1).txt"},
                      FreeNameCase{{"LEEME"}, "LEEME", "LEEME (1)"},
                      FreeNameCase{{"a.tar.gz"}, "a.tar.gz", "a (1).tar.gz"}));

TEST(MoveToFreeName, CountsFoldersAndLinksAsTakenNames) {
  ivro::testing::TempDir root;
  const fs::path folder = root.path() / "Descargas";
  fs::create_directories(folder / "informe.pdf");
  const fs::path elsewhere = root.path() / "fuera.txt";
  write(elsewhere, "no tocar");
  fs::create_symlink(elsewhere, folder / "informe (1).pdf");
  fs::create_symlink(root.path() / "no-existe", folder / "informe (2).pdf");
  const fs::path downloaded = root.path() / "descargado";
  write(downloaded, "nuevo");

  auto moved = move_to_free_name(downloaded, folder, "informe.pdf");

  ASSERT_TRUE(moved) << moved.error();
  EXPECT_EQ(*moved, "informe (3).pdf");
  EXPECT_EQ(read(elsewhere), "no tocar");
  EXPECT_FALSE(fs::exists(root.path() / "no-existe"));
  EXPECT_TRUE(fs::is_directory(folder / "informe.pdf"));
}

TEST(MoveToFreeName, LeavesNoClaimBehindWhenTheMoveFails) {
  ivro::testing::TempDir root;
  const fs::path folder = root.path() / "Descargas";
  fs::create_directory(folder);

  auto moved = move_to_free_name(root.path() / "no-existe", folder, "informe.pdf");

  ASSERT_FALSE(moved);
  EXPECT_NE(moved.error().find("informe.pdf"), std::string::npos) << moved.error();
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST(StagingFolder, IsAHiddenPrivateFolderRemovedWithItsContents) {
  ivro::testing::TempDir root;
  std::optional<fs::path> seen;
  {
    auto first = StagingFolder::create_in(root.path());
    auto second = StagingFolder::create_in(root.path());
    ASSERT_TRUE(first) << first.error();
    ASSERT_TRUE(second) << second.error();
    EXPECT_NE(first->path(), second->path());
    EXPECT_EQ(first->path().parent_path(), root.path());
    EXPECT_TRUE(first->path().filename().string().starts_with('.'));
    struct stat info{};
    ASSERT_EQ(::stat(first->path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777U, 0700U);
    write(first->path() / "informe.pdf", "a medias");
    write(first->path() / "informe.pdf.wkdownload", "a medias");
    seen = first->path();

    // Moving hands the folder over: it goes once, with its new owner.
    StagingFolder moved = std::move(*first);
    EXPECT_TRUE(fs::exists(*seen));
  }
  EXPECT_FALSE(fs::exists(*seen));
  EXPECT_TRUE(fs::is_empty(root.path()));
}

TEST(StagingFolder, FailsWithTheFolderNamedWhenItCannotBeCreated) {
  ivro::testing::TempDir root;
  auto staging = StagingFolder::create_in(root.path() / "no-existe");
  ASSERT_FALSE(staging);
  EXPECT_NE(staging.error().find("no-existe"), std::string::npos) << staging.error();
}

}  // namespace
}  // namespace ivro::shell::gtk
