#include "platform/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/posix/descriptor.hpp"
#include "platform/temporary_name.hpp"

namespace ivro::platform {
namespace {

using platform::Descriptor;
using platform::last_error;

std::expected<void, std::error_code> fail_with_errno() { return std::unexpected(last_error()); }

// Creates `folder` with mode 0700 after its missing parents. The umask can only narrow that.
std::expected<void, std::error_code> create_folder_chain(const std::filesystem::path& folder) {
  if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return {};
  if (errno != ENOENT) return fail_with_errno();
  const std::error_code missing = last_error();
  const std::filesystem::path parent = folder.parent_path();
  if (parent.empty() || parent == folder) return std::unexpected(missing);
  if (auto made = create_folder_chain(parent); !made) return made;
  if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return {};
  return fail_with_errno();
}

// Takes away whatever group and others may do with the open file or folder; adds nothing.
// Where the system refuses (another user's folder, a read-only or foreign file system) the
// file is used as it is, as it always was: the program has no better one to go to.
void keep_to_owner(int fd, const struct stat& status) {
  if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) (void)::fchmod(fd, status.st_mode & S_IRWXU);
}

// A save cut short (the process killed, the power gone) leaves its temporary file behind,
// and renaming over the target needs a file with a name, so there is no save without one.
// Instead, each save holds its temporary file (platform::hold) until it is renamed or removed,
// and the next save removes those that nothing holds.
struct TemporaryFile {
  std::filesystem::path path;
  Descriptor claim;  // holds the lock; the file is written through a second descriptor
};

// Removes the file at `path` when it is a regular file that no running save holds. A link or
// anything else of that name is not the program's and stays.
void remove_if_abandoned(const std::filesystem::path& path) {
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat status{};
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return;
  if (platform::take_if_abandoned(file.get(), path)) ::unlink(path.c_str());
}

void remove_abandoned_temporaries(const std::filesystem::path& target) {
  const std::string prefix = temporary_prefix(target);
  std::error_code error;
  for (std::filesystem::directory_iterator entry(target.parent_path(), error), end; !error && entry != end;
       entry.increment(error)) {
    if (is_temporary_name(entry->path().filename().string(), prefix)) remove_if_abandoned(entry->path());
  }
}

// A new file beside the target, under a name no other save (of this or another process) uses.
std::expected<TemporaryFile, std::error_code> create_temporary_beside(const std::filesystem::path& target) {
  const std::string stem = temporary_prefix(target) + std::to_string(::getpid()) + ".";
  constexpr int attempts = 100;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    auto path = target.parent_path() / (stem + std::to_string(attempt) + ".tmp");
    Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (file.get() < 0 && errno != EEXIST) return std::unexpected(last_error());
    if (file.get() >= 0 && platform::hold(file.get())) return TemporaryFile{std::move(path), std::move(file)};
  }
  return std::unexpected(std::make_error_code(std::errc::file_exists));
}

std::expected<void, std::error_code> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(last_error());
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

std::expected<void, std::error_code> fill_and_rename(const TemporaryFile& temporary,
                                                     const std::filesystem::path& target, std::string_view bytes) {
  // Closing this second descriptor leaves the lock with the claim until the rename is done.
  Descriptor file(::dup(temporary.claim.get()));
  if (file.get() < 0) return std::unexpected(last_error());
  if (auto written = write_all(file.get(), bytes); !written) return written;
  if (::fsync(file.get()) != 0) return std::unexpected(last_error());
  if (auto closed = file.close(); !closed) return closed;
  if (::rename(temporary.path.c_str(), target.c_str()) != 0) return std::unexpected(last_error());
  return {};
}

// Makes the rename itself survive a power loss. The new content is in place already, so a
// failure here is no reason to report the save as failed.
void sync_folder(const std::filesystem::path& folder) {
  Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) ::fsync(directory.get());
}

}  // namespace

std::expected<void, std::error_code> make_private_folder(const std::filesystem::path& folder) {
  if (auto made = create_folder_chain(folder); !made) return made;
  Descriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat status{};
  if (opened.get() < 0 || ::fstat(opened.get(), &status) != 0) return fail_with_errno();
  keep_to_owner(opened.get(), status);
  return {};
}

std::expected<void, std::error_code> make_private_file(const std::filesystem::path& file) {
  Descriptor opened(::open(file.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
  struct stat status{};
  if (opened.get() < 0 || ::fstat(opened.get(), &status) != 0) return fail_with_errno();
  if (!S_ISREG(status.st_mode)) return std::unexpected(std::make_error_code(std::errc::invalid_argument));
  keep_to_owner(opened.get(), status);
  return {};
}

std::optional<std::string> read_small_regular_file(const std::filesystem::path& file, std::size_t limit) {
  // Without O_NONBLOCK, opening a pipe would wait for a writer that never comes.
  Descriptor input(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (input.get() < 0) return std::nullopt;
  struct stat status{};
  if (::fstat(input.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  if (static_cast<std::uintmax_t>(status.st_size) > limit) return std::nullopt;
  // The size can change while reading; one byte past the limit is enough to tell.
  std::string content;
  std::array<char, 4096> buffer{};
  while (content.size() <= limit) {
    const std::size_t wanted = std::min(buffer.size(), limit + 1 - content.size());
    const ssize_t count = ::read(input.get(), buffer.data(), wanted);
    if (count == 0) return content;
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    content.append(buffer.data(), static_cast<std::size_t>(count));
  }
  return std::nullopt;
}

std::expected<void, std::error_code> replace_file_atomically(const std::filesystem::path& target,
                                                             std::string_view bytes) {
  remove_abandoned_temporaries(target);
  auto temporary = create_temporary_beside(target);
  if (!temporary) return std::unexpected(temporary.error());
  if (auto replaced = fill_and_rename(*temporary, target, bytes); !replaced) {
    ::unlink(temporary->path.c_str());
    return replaced;
  }
  sync_folder(target.parent_path());
  return {};
}

}  // namespace ivro::platform
