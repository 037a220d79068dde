#pragma once

#include <windows.h>

#include <deque>
#include <functional>

namespace ivro::webview2 {

// Work the engine's handlers hand on to run after they return, in order, from the thread's
// message loop: an engine handler decides only what must be decided at once, and whatever may
// pump messages or close windows waits for the loop. Calls not yet run when this ends are
// dropped with it.
class DeferredCalls {
 public:
  DeferredCalls();
  DeferredCalls(const DeferredCalls&) = delete;
  DeferredCalls& operator=(const DeferredCalls&) = delete;
  ~DeferredCalls();

  void post(std::function<void()> call);
  // Runs `call` once, `milliseconds` from now, unless this ends first; a later call with the
  // same `id` replaces it.
  void after(UINT_PTR id, UINT milliseconds, std::function<void()> call);
  void cancel(UINT_PTR id);

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
  void run_next();
  void run_timer(UINT_PTR id);

  HWND window_ = nullptr;
  std::deque<std::function<void()>> calls_;
  std::deque<std::pair<UINT_PTR, std::function<void()>>> timers_;
};

}  // namespace ivro::webview2
