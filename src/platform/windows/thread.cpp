#include "platform/thread.hpp"

#include <windows.h>

#include "platform/system_error_text.hpp"

namespace ivro::platform {
namespace {

DWORD WINAPI run_work(void* work) noexcept {
  (*static_cast<const std::function<void()>*>(work))();
  return 0;
}

std::string last_error_text() { return system_error_text({static_cast<int>(GetLastError()), std::system_category()}); }

}  // namespace

std::expected<void, std::string> run_on_thread_with_stack(std::size_t stack_size, const std::function<void()>& work) {
  // The size is what the thread reserves, as on other systems; only what it touches is committed.
  HANDLE thread = CreateThread(nullptr, stack_size, run_work, const_cast<std::function<void()>*>(&work),
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == nullptr) return std::unexpected(last_error_text());
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  return {};
}

}  // namespace ivro::platform
