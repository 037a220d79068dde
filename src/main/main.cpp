// The process entry: registers the program's handlers, builds the application context on a
// thread of its own, and hands both to the shell, whose event loop then owns the main thread.
#include <algorithm>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/commands.hpp"
#include "app/menu.hpp"
#include "app/setup.hpp"
#include "core/assets/asset_table.hpp"
#include "embedded/page.hpp"
#include "main/command_line_answer.hpp"
#include "main/startup_failure.hpp"
#include "platform/thread.hpp"
#include "shell/app_context.hpp"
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

void build_context(ContextBuild& build) noexcept {
  try {
    auto package = ivro::build_package_info();
    if (!package) {
      build.failure = package.error();
      return;
    }
    auto& context = build.context.emplace();
    context.package = std::move(*package);
    context.assets = ivro::assets::AssetTable(ivro::embedded::page_assets());
    context.default_icon = ivro::shell::load_default_icon();
  } catch (const std::exception& error) {
    build.failure = error.what();
  } catch (...) {
    build.failure = "unknown error";
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
  if (auto status = ivro::answer_command_line_where_seen(args)) return *status;

  ivro::shell::AppBuilder builder{
      .commands = ivro::program_commands(),
      .setup = ivro::run_setup,
      .on_menu_event = ivro::handle_menu_event,
  };

  ContextBuild build;
  if (auto built = ivro::platform::run_on_thread_with_stack(context_stack_size, [&build] { build_context(build); });
      !built) {
    ivro::report_startup_failure("unable to create thread with 8MiB stack: " + built.error());
    return startup_failure;
  }
  if (!build.context) {
    ivro::report_startup_failure("failed to create the application context: " + build.failure);
    return startup_failure;
  }

  if (auto ran = ivro::shell::run_application(std::move(builder), std::move(*build.context)); !ran) {
    ivro::report_startup_failure("error al ejecutar IVRO Desktop: " + ran.error());
    return startup_failure;
  }
  return 0;
}
