#pragma once

#include <windows.h>

#include <expected>
#include <memory>
#include <system_error>
#include <type_traits>

namespace ivro::platform {

// The one owner of Win32 handles: each kind is released with its own call on every path out. A
// null handle owns nothing; a call that reports failure with INVALID_HANDLE_VALUE (CreateFileW)
// is adopted through owned_file().
template <typename Handle, auto release>
struct HandleRelease {
  void operator()(Handle handle) const noexcept { release(handle); }
};
template <typename Handle, auto release>
using OwnedHandle = std::unique_ptr<std::remove_pointer_t<Handle>, HandleRelease<Handle, release>>;

using FileHandle = OwnedHandle<HANDLE, CloseHandle>;
using MenuHandle = OwnedHandle<HMENU, DestroyMenu>;
using AcceleratorHandle = OwnedHandle<HACCEL, DestroyAcceleratorTable>;
using IconHandle = OwnedHandle<HICON, DestroyIcon>;

// A file handle as CreateFileW answers it: INVALID_HANDLE_VALUE (its failure) owns nothing.
[[nodiscard]] inline FileHandle owned_file(HANDLE handle) {
  return FileHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// The calling thread's last error, as the system's error code.
[[nodiscard]] inline std::error_code last_error() { return {static_cast<int>(GetLastError()), std::system_category()}; }

// Closes a file handle and reports what closing reports: a late write error (on network
// shares) shows only there.
[[nodiscard]] inline std::expected<void, std::error_code> close_checked(FileHandle& file) {
  if (CloseHandle(file.release()) == 0) return std::unexpected(last_error());
  return {};
}

}  // namespace ivro::platform
