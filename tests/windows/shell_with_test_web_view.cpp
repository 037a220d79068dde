// The program as it starts on Windows, with the test web view standing in for the system's:
// the same hand-over to a program already running, registrations and context, the Win32 shell,
// the same exit statuses.
#include <iostream>
#include <memory>

#include "app/commands.hpp"
#include "app/menu.hpp"
#include "app/setup.hpp"
#include "core/identity/package_info.hpp"
#include "menu_probe.hpp"
#include "shell/load_default_icon.hpp"
#include "shell/win32/single_instance.hpp"
#include "shell/win32/win32_shell.hpp"
#include "test_web_view.hpp"

int main() {
  auto instance = ivro::shell::win32::claim_session_or_activate_running();
  if (!instance) {
    std::cerr << "error al ejecutar IVRO Desktop: " << instance.error() << '\n';
    return 101;
  }
  if (!*instance) return 0;
  ivro::testing::start_menu_probe();
  ivro::shell::AppBuilder builder{
      .commands = ivro::program_commands(),
      .setup = ivro::run_setup,
      .on_menu_event = ivro::handle_menu_event,
  };
  ivro::AppContext context;
  auto package = ivro::build_package_info();
  if (!package) return 101;
  context.package = std::move(*package);
  context.default_icon = ivro::shell::load_default_icon();
  auto ran = ivro::shell::win32::run_with_engine(
      std::move(builder), std::move(context),
      []() -> std::expected<std::unique_ptr<ivro::shell::win32::WebViewEngine>, std::string> {
        return std::make_unique<ivro::testing::TestWebViewEngine>();
      },
      **instance);
  if (!ran) {
    std::cerr << "error al ejecutar IVRO Desktop: " << ran.error() << '\n';
    return 101;
  }
  return 0;
}
