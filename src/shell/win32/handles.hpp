#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace ivro::shell::win32 {

// Owners of the Win32 handles that the backend creates, each released with its own call.
template <typename Handle, auto release>
struct HandleRelease {
  void operator()(Handle handle) const noexcept { release(handle); }
};
template <typename Handle, auto release>
using OwnedHandle = std::unique_ptr<std::remove_pointer_t<Handle>, HandleRelease<Handle, release>>;

using MenuHandle = OwnedHandle<HMENU, DestroyMenu>;
using AcceleratorHandle = OwnedHandle<HACCEL, DestroyAcceleratorTable>;
using IconHandle = OwnedHandle<HICON, DestroyIcon>;
using BitmapHandle = OwnedHandle<HBITMAP, DeleteObject>;
using WindowHandle = OwnedHandle<HWND, DestroyWindow>;

}  // namespace ivro::shell::win32
