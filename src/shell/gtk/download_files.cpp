/*
 * Prepares the download folder, offers a private staging folder inside it, and moves a file to a
 * name not yet taken. Staging within the destination lets the final step be a rename, which does
 * not work across file systems. A staging folder is deleted with its contents when its owner goes,
 * so a file must be moved out before that. Failures come back as text with the path and the
 * system's reason.
 */
#include "shell/gtk/download_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <utility>

#include <glib.h>

#include "core/downloads/download_name.hpp"
#include "platform/system_error_text.hpp"

namespace ivro::shell::gtk {
namespace {

// Past this many numbered names the folder is taken to be unusable rather than full.
constexpr unsigned most_numbered_names = 10000;

// Call it straight after the failing call, before another can change errno.
std::error_code last_error() { return {errno, std::system_category()}; }

std::string failure(std::string_view what, const std::filesystem::path& path, std::error_code error) {
  return std::string(what) + " «" + path.string() + "»: " + platform::system_error_text(error);
}

}  // namespace

std::expected<std::filesystem::path, std::string> prepare_download_folder() {
  const std::filesystem::path home(g_get_home_dir());
  std::optional<std::filesystem::path> configured;
  if (const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); folder != nullptr) {
    configured.emplace(folder);
    // The home folder under another written form (a link to it) is still the home folder.
    std::error_code ignored;
    // On an error this returns false, so a configured folder that does not exist yet is kept.
    if (std::filesystem::equivalent(*configured, home, ignored)) configured.reset();
  }
  std::filesystem::path folder = download_folder_for(configured, home);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return std::unexpected(failure("no se pudo crear la carpeta de descargas", folder, error));
  if (!std::filesystem::is_directory(folder, error)) {
    return std::unexpected(failure("la carpeta de descargas no es una carpeta", folder,
                                   error ? error : std::make_error_code(std::errc::not_a_directory)));
  }
  return folder;
}

std::expected<StagingFolder, std::string> StagingFolder::create_in(const std::filesystem::path& folder) {
  // mkdtemp creates the folder exclusively, readable by this user alone.
  std::string pattern = (folder / ".descarga-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in this buffer, so pattern holds the real path
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) {
    return std::unexpected(failure("no se pudo preparar la descarga en", folder, last_error()));
  }
  return StagingFolder(std::filesystem::path(pattern));
}

// The source is left with an empty path, which remove skips, so just one object deletes the
// folder.
StagingFolder::StagingFolder(StagingFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}

StagingFolder& StagingFolder::operator=(StagingFolder&& other) noexcept {
  if (this != &other) {
    // The folder held so far goes first; once its path is overwritten nothing could delete it.
    remove();
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

StagingFolder::~StagingFolder() { remove(); }

void StagingFolder::remove() noexcept {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  path_.clear();
}

// Claims a name by creating an empty file, then renames the download over it, and returns the name
// without its folder. If the candidates for 0 and 1 exist, both opens fail with EEXIST and the
// candidate for 2 is used.
std::expected<std::string, std::string> move_to_free_name(const std::filesystem::path& file,
                                                          const std::filesystem::path& folder, std::string_view name) {
  for (unsigned number = 0; number < most_numbered_names; ++number) {
    std::string candidate = numbered_download_name(name, number);
    const std::filesystem::path target = folder / candidate;
    // O_EXCL makes the check and the creation one step, so no other program can take the name in
    // between.
    const int claim = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (claim < 0) {
      // Only a taken name is worth another try; other errors, such as a missing permission, end
      // the search.
      if (errno == EEXIST) continue;
      return std::unexpected(failure("no se pudo guardar la descarga como", target, last_error()));
    }
    ::close(claim);
    // The claim is this program's own empty file: moving onto it replaces nothing of the user's.
    if (::rename(file.c_str(), target.c_str()) != 0) {
      // Saved before unlink, which may overwrite errno.
      const std::error_code error = last_error();
      ::unlink(target.c_str());
      return std::unexpected(failure("no se pudo guardar la descarga como", target, error));
    }
    return candidate;
  }
  return std::unexpected(failure("no queda ningún nombre libre para la descarga en", folder,
                                 std::make_error_code(std::errc::file_exists)));
}

}  // namespace ivro::shell::gtk
