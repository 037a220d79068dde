#pragma once

#include <cerrno>
#include <expected>
#include <filesystem>
#include <system_error>
#include <utility>

namespace ivro::platform {

[[nodiscard]] inline std::error_code last_error() { return {errno, std::system_category()}; }

// An open file descriptor, closed on every path out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&&) = delete;
  ~Descriptor();

  [[nodiscard]] int get() const { return fd_; }
  // Hands the descriptor over to the caller, who closes it.
  [[nodiscard]] int release() { return std::exchange(fd_, -1); }
  // Closing can report a late write error (on network file systems), so it is checked.
  std::expected<void, std::error_code> close();

 private:
  int fd_;
};

// What the program leaves behind when it is cut short (the process killed, the power gone)
// is told apart from what a running save or download still uses by a lock: the running one
// holds a lock on its file or folder until it is done with it, and the system drops the locks
// of a process that ends.

// Locks the file or folder just created and opened as `fd` for the one creating it. A sweep at
// that very moment may have locked it first, taking it for a leftover: it removes it, and the
// caller needs another name (false). Where the file system has no locks, no sweep can take it
// either.
[[nodiscard]] bool hold(int fd);

// Locks the file or folder opened as `fd` when nothing running holds it, and tells whether
// `path` still names it: then it is a leftover, to be removed while the lock is kept.
[[nodiscard]] bool take_if_abandoned(int fd, const std::filesystem::path& path);

}  // namespace ivro::platform
