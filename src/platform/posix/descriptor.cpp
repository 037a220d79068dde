/*
 * Closes descriptors and uses non-blocking flock locks to tell files in use from leftovers.
 */
#include "platform/posix/descriptor.hpp"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ivro::platform {

Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

std::expected<void, std::error_code> Descriptor::close() {
  // Cleared before closing, so the destructor never closes the same number again, even after an
  // error.
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) return std::unexpected(last_error());
  return {};
}

bool hold(int fd) {
  // Only EWOULDBLOCK means another holder; any other failure counts as held.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;
  struct stat status{};
  // A link count of 0 means a sweep deleted it before the lock was taken.
  return ::fstat(fd, &status) == 0 && status.st_nlink > 0;
}

bool take_if_abandoned(int fd, const std::filesystem::path& path) {
  struct stat locked{};
  if (::fstat(fd, &locked) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
  struct stat named{};
  // The path may name a newer file by now; device and inode must both match.
  return ::lstat(path.c_str(), &named) == 0 && named.st_dev == locked.st_dev && named.st_ino == locked.st_ino;
}

}  // namespace ivro::platform
