// The download files on POSIX systems: links in the download folder, and the staging folder of
// a program killed in the middle of a download.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <set>
#include <string>

#include "core/downloads/download_files.hpp"
#include "download_files_fixture.hpp"
#include "platform/download_files.hpp"
#include "support/temp_dir.hpp"

namespace ivro {
namespace {

namespace fs = std::filesystem;
using testing::names_in;
using testing::read;
using testing::write;

TEST(MoveToFreeName, CountsFoldersAndLinksAsTakenNames) {
  ivro::testing::TempDir root;
  const fs::path folder = root.path() / "Descargas";
  fs::create_directories(folder / "informe.pdf");
  const fs::path elsewhere = root.path() / "fuera.txt";
  write(elsewhere, "no tocar");
  // A link to a file that exists: writing through it would overwrite fuera.txt outside the folder.
  fs::create_symlink(elsewhere, folder / "informe (1).pdf");
  // A dangling link. fs::exists follows links and would call this name free, and writing through
  // it would create no-existe.
  fs::create_symlink(root.path() / "no-existe", folder / "informe (2).pdf");
  const fs::path downloaded = root.path() / "descargado";
  write(downloaded, "nuevo");

  auto moved = move_to_free_name(downloaded, folder, "informe.pdf");

  ASSERT_TRUE(moved) << moved.error();
  // The folder holds the plain name and the two links hold (1) and (2), so (3) is the first one
  // free.
  EXPECT_EQ(*moved, "informe (3).pdf");
  EXPECT_EQ(read(elsewhere), "no tocar");
  EXPECT_FALSE(fs::exists(root.path() / "no-existe"));
  EXPECT_TRUE(fs::is_directory(folder / "informe.pdf"));
}

TEST(AbandonedStagingFolders, ALinkOfTheirNameStaysAndSoDoesWhatItPointsTo) {
  ivro::testing::TempDir root;
  const fs::path folder = root.path() / "Descargas";
  const fs::path elsewhere = root.path() / "fuera";
  fs::create_directories(folder);
  fs::create_directories(elsewhere);
  write(elsewhere / "tesis.odt", "no tocar");
  // The name fits the staging pattern, so only its being a link spares it. Following it would
  // delete the files in the other folder.
  fs::create_directory_symlink(elsewhere, folder / ".descarga-Ab3dE9");

  platform::remove_abandoned_staging_folders(folder);

  EXPECT_TRUE(fs::is_symlink(folder / ".descarga-Ab3dE9"));
  EXPECT_EQ(read(elsewhere / "tesis.odt"), "no tocar");
}

// The staging folder of a process killed (kill -9) while it downloads: no destructor ran, and
// the system dropped whatever the process held.
TEST(AbandonedStagingFolders, TheFolderOfAProgramKilledMidDownloadGoesAtTheNextStart) {
  ivro::testing::TempDir root;
  // Brings the staging path from the child to the parent. The read loop ends only when every write
  // end is closed, which is why the parent closes its own copy too.
  std::array<int, 2> pipe_ends{};
  ASSERT_EQ(::pipe(pipe_ends.data()), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child must never return into the test: it holds copies of root and staging, and their
  // destructors would run there as well. SIGKILL ends it without running them.
  if (child == 0) {
    auto staging = platform::StagingFolder::create_in(root.path());
    if (staging) {
      write(staging->path() / "informe.pdf.wkdownload", "a medias");
      const std::string path = staging->path().string();
      (void)::write(pipe_ends[1], path.data(), path.size());
    }
    ::close(pipe_ends[1]);
    ::kill(::getpid(), SIGKILL);
  }
  ::close(pipe_ends[1]);
  std::string left;
  std::array<char, 4096> buffer{};
  // A read may deliver only part of the path, so the pieces are joined until the end of the pipe.
  for (ssize_t count = 0; (count = ::read(pipe_ends[0], buffer.data(), buffer.size())) > 0;) {
    left.append(buffer.data(), static_cast<std::size_t>(count));
  }
  ::close(pipe_ends[0]);
  int status = 0;
  // The sweep has to come after the child is gone, because the folder of a running download is
  // kept.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  // Empty when the child could not create its staging folder.
  ASSERT_FALSE(left.empty());
  ASSERT_EQ(read(fs::path(left) / "informe.pdf.wkdownload"), "a medias");
  write(root.path() / "informe.pdf", "del usuario");

  platform::remove_abandoned_staging_folders(root.path());

  EXPECT_EQ(names_in(root.path()), std::set<std::string>{"informe.pdf"});
  EXPECT_EQ(read(root.path() / "informe.pdf"), "del usuario");
}

}  // namespace
}  // namespace ivro
