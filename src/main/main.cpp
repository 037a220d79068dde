// The process entry: registers the program's handlers, builds the application context on a
// thread of its own, and hands both to the shell, whose event loop then owns the main thread.
#include <pthread.h>

#include <cstddef>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "core/app_context.hpp"
#include "core/app_menu.hpp"
#include "core/commands.hpp"
#include "core/system_error_text.hpp"
#include "main/setup.hpp"
#include "shell/load_default_icon.hpp"
#include "shell/run.hpp"

namespace {

// The context (configuration, permission sets, default window icon, asset table) is one large
// value; it is built on a stack that leaves room for it, not on the main thread.
constexpr std::size_t context_stack_size = std::size_t{8} * 1024 * 1024;
constexpr int startup_failure = 101;

struct ContextBuild {
  std::optional<ivro::AppContext> context;
  std::string failure;
};

void* build_context(void* data) noexcept {
  auto& build = *static_cast<ContextBuild*>(data);
  try {
    auto package = ivro::build_package_info();
    if (!package) {
      build.failure = package.error();
      return nullptr;
    }
    auto& context = build.context.emplace();
    context.package = std::move(*package);
    context.default_icon = ivro::shell::load_default_icon();
  } catch (const std::exception& error) {
    build.failure = error.what();
  } catch (...) {
    build.failure = "unknown error";
  }
  return nullptr;
}

// Runs build_context on a thread with the large stack and waits for it; fails with the
// system's error when that thread cannot be created.
std::optional<std::string> build_on_context_thread(ContextBuild& build) {
  pthread_attr_t attributes;
  int code = pthread_attr_init(&attributes);
  if (code != 0) return ivro::system_error_text({code, std::system_category()});
  code = pthread_attr_setstacksize(&attributes, context_stack_size);
  pthread_t thread{};
  if (code == 0) code = pthread_create(&thread, &attributes, build_context, &build);
  pthread_attr_destroy(&attributes);
  if (code != 0) return ivro::system_error_text({code, std::system_category()});
  pthread_join(thread, nullptr);
  return std::nullopt;
}

}  // namespace

int main() {
  ivro::shell::AppBuilder builder{
      .commands = ivro::program_commands(),
      .setup = ivro::run_setup,
      .on_menu_event = ivro::handle_menu_event,
  };

  ContextBuild build;
  if (auto failure = build_on_context_thread(build)) {
    std::cerr << "unable to create thread with 8MiB stack: " << *failure << '\n';
    return startup_failure;
  }
  if (!build.context) {
    std::cerr << "failed to create the application context: " << build.failure << '\n';
    return startup_failure;
  }

  if (auto ran = ivro::shell::run_application(std::move(builder), std::move(*build.context)); !ran) {
    std::cerr << "error al ejecutar IVRO Desktop: " << ran.error() << '\n';
    return startup_failure;
  }
  return 0;
}
