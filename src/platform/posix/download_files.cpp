#include "platform/download_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/descriptor.hpp"
#include "platform/staging_name.hpp"

namespace ivro::platform {

std::expected<StagingFolder, std::error_code> StagingFolder::create_in(const std::filesystem::path& folder) {
  for (int attempt = 0; attempt < staging_name_attempts; ++attempt) {
    std::filesystem::path path = folder / new_staging_name();
    // Created exclusively, readable by this user alone (the umask can only narrow 0700).
    if (::mkdir(path.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      return std::unexpected(last_error());
    }
    Descriptor opened(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (opened.get() < 0) {
      const std::error_code error = last_error();
      if (error == std::errc::no_such_file_or_directory) continue;  // taken by a sweep already
      ::rmdir(path.c_str());
      return std::unexpected(error);
    }
    if (!hold(opened.get())) continue;
    return StagingFolder(std::move(path), opened.release());
  }
  return std::unexpected(std::make_error_code(std::errc::file_exists));
}

void StagingFolder::remove() noexcept {
  if (path_.empty()) return;
  // Removed while still held, so that no sweep takes it meanwhile.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  if (hold_ != no_hold) ::close(static_cast<int>(hold_));
  path_.clear();
  hold_ = no_hold;
}

void remove_abandoned_staging_folders(const std::filesystem::path& folder) {
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    if (!is_staging_name(entry->path().filename().string())) continue;
    // O_NOFOLLOW and O_DIRECTORY: a link or a file of that name is not the program's.
    Descriptor opened(::open(entry->path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (opened.get() < 0 || !take_if_abandoned(opened.get(), entry->path())) continue;
    std::error_code ignored;
    std::filesystem::remove_all(entry->path(), ignored);
  }
}

std::expected<NewName, std::error_code> move_to_new_name(const std::filesystem::path& file,
                                                         const std::filesystem::path& target) {
  // rename() replaces whatever has the target's name. The name is therefore first claimed by
  // creating it exclusively; the claim is this program's own empty file, and moving onto it
  // replaces nothing of the user's.
  const int claim = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (claim < 0) {
    if (errno == EEXIST) return NewName::taken;
    return std::unexpected(last_error());
  }
  ::close(claim);
  if (::rename(file.c_str(), target.c_str()) != 0) {
    const std::error_code error = last_error();
    ::unlink(target.c_str());
    return std::unexpected(error);
  }
  return NewName::moved;
}

}  // namespace ivro::platform
