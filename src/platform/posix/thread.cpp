/*
 * Runs a callable on a pthread with a chosen stack size and joins it before returning, so the
 * callable, passed by address, outlives its use.
 */
#include "platform/thread.hpp"

#include <pthread.h>

#include <system_error>

#include "platform/system_error_text.hpp"

namespace ivro::platform {
namespace {

void* run_work(void* work) noexcept {
  (*static_cast<const std::function<void()>*>(work))();
  return nullptr;
}

std::string error_text(int code) { return system_error_text({code, std::generic_category()}); }

}  // namespace

std::expected<void, std::string> run_on_thread_with_stack(std::size_t stack_size, const std::function<void()>& work) {
  pthread_attr_t attributes;
  int code = pthread_attr_init(&attributes);
  if (code != 0) return std::unexpected(error_text(code));
  code = pthread_attr_setstacksize(&attributes, stack_size);
  pthread_t thread{};
  // A stack size the system refuses skips creation; either failure reaches the check below, after
  // the attributes are destroyed.
  if (code == 0) code = pthread_create(&thread, &attributes, run_work, const_cast<std::function<void()>*>(&work));
  pthread_attr_destroy(&attributes);
  if (code != 0) return std::unexpected(error_text(code));
  pthread_join(thread, nullptr);
  return {};
}

}  // namespace ivro::platform
