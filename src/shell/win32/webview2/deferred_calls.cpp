/*
 * Runs queued and timed calls from the thread's message loop, through a message-only window. Each
 * posted call goes into a queue with one message to stand for it, while a timer's message carries
 * the id its call is kept under. The window procedure reaches the object through the window's user
 * data and runs at most one call per message.
 */
#include "deferred_calls.hpp"

#include <algorithm>
#include <utility>

namespace ivro::webview2 {
namespace {

constexpr const wchar_t* window_class = L"IvroDeferredCalls";
constexpr UINT run_message = WM_APP + 1;

void register_class_once() {
  WNDCLASSEXW description{};
  description.cbSize = sizeof(description);
  description.lpfnWndProc = DefWindowProcW;
  description.hInstance = GetModuleHandleW(nullptr);
  description.lpszClassName = window_class;
  (void)RegisterClassExW(&description);  // fails harmlessly when registered already
}

}  // namespace

DeferredCalls::DeferredCalls() {
  register_class_once();
  window_ =
      CreateWindowExW(0, window_class, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (window_ != nullptr) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DeferredCalls::procedure));
  }
}

DeferredCalls::~DeferredCalls() {
  if (window_ != nullptr) {
    // Cleared first, so the messages DestroyWindow sends find no object and go to DefWindowProcW.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

void DeferredCalls::post(std::function<void()> call) {
  calls_.push_back(std::move(call));
  // Without a message of its own the call is taken back, or the next call's message would run it
  // instead.
  if (window_ == nullptr || PostMessageW(window_, run_message, 0, 0) == 0) calls_.pop_back();
}

void DeferredCalls::after(UINT_PTR id, UINT milliseconds, std::function<void()> call) {
  cancel(id);
  if (window_ == nullptr || SetTimer(window_, id, milliseconds, nullptr) == 0) return;
  timers_.emplace_back(id, std::move(call));
}

void DeferredCalls::cancel(UINT_PTR id) {
  if (window_ != nullptr) KillTimer(window_, id);
  std::erase_if(timers_, [id](const auto& timer) { return timer.first == id; });
}

void DeferredCalls::run_next() {
  if (calls_.empty()) return;
  auto call = std::move(calls_.front());
  calls_.pop_front();
  // The call may end this object: nothing of it is used after.
  call();
}

void DeferredCalls::run_timer(UINT_PTR id) {
  const auto found = std::ranges::find(timers_, id, &std::pair<UINT_PTR, std::function<void()>>::first);
  // KillTimer leaves a WM_TIMER already queued in place, so one may still come for a cancelled id.
  if (found == timers_.end()) return;
  // Moved out before cancel erases its entry. Cancelling comes before the call because a system
  // timer repeats, and the call may set the same id anew.
  auto call = std::move(found->second);
  cancel(id);
  call();
}

LRESULT CALLBACK DeferredCalls::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  auto* self = reinterpret_cast<DeferredCalls*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr && (message == run_message || message == WM_TIMER)) {
    try {
      if (message == run_message) {
        self->run_next();
      } else {
        self->run_timer(static_cast<UINT_PTR>(wparam));
      }
    } catch (...) {
      // Nothing thrown may cross into the system's code.
    }
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace ivro::webview2
