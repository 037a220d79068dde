#pragma once

#include <windows.h>

#include <memory>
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

}  // namespace ivro::platform
