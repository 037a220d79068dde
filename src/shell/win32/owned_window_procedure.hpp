#pragma once

#include <windows.h>

namespace ivro::shell::win32 {

// The window procedure of a window that one object owns and answers for: the object comes with
// the window's creation (its `lpCreateParams`), learns its window there (`window`), and gets
// every message after through `handle`. Messages before it, and after the owner let go of the
// window (its user data cleared), get their default handling; so does one whose handling threw,
// since nothing thrown may cross into the system's code.
template <class Owner>
LRESULT owned_window_procedure(HWND Owner::* window, LRESULT (Owner::*handle)(UINT, WPARAM, LPARAM), HWND hwnd,
                               UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  if (message == WM_NCCREATE) {
    auto* created = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    created->*window = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (owner == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  try {
    return (owner->*handle)(message, wparam, lparam);
  } catch (...) {
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

}  // namespace ivro::shell::win32
