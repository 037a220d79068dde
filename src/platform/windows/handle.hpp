#pragma once

#include <windows.h>

#include <expected>
#include <system_error>
#include <utility>

namespace ivro::platform {

[[nodiscard]] inline std::error_code last_error() { return {static_cast<int>(GetLastError()), std::system_category()}; }

// An open kernel handle (a file or a folder), closed on every path out.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle& operator=(Handle&&) = delete;
  ~Handle() {
    if (valid()) CloseHandle(handle_);
  }

  [[nodiscard]] HANDLE get() const { return handle_; }
  [[nodiscard]] bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  // Hands the handle over to the caller, who closes it.
  [[nodiscard]] HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
  // Closing can report a late write error (on network shares), so it is checked.
  std::expected<void, std::error_code> close() {
    HANDLE handle = std::exchange(handle_, INVALID_HANDLE_VALUE);
    if (CloseHandle(handle) == 0) return std::unexpected(last_error());
    return {};
  }

 private:
  HANDLE handle_;
};

}  // namespace ivro::platform
