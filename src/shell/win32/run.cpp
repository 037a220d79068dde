#include "shell/run.hpp"

#include "shell/win32/known_folders.hpp"
#include "shell/win32/single_instance.hpp"
#include "shell/win32/web_view.hpp"
#include "shell/win32/win32_shell.hpp"

namespace ivro::shell {

std::expected<void, std::string> run_application(AppBuilder builder, AppContext context) {
  // A later start hands over to the running program before it needs any web view.
  auto instance = win32::claim_session_or_activate_running();
  if (!instance) return std::unexpected(instance.error());
  if (!*instance) return {};
  auto profile = win32::app_folder(win32::KnownFolder::local);
  if (!profile) return std::unexpected(profile.error());
  return win32::run_with_engine(
      std::move(builder), std::move(context), [&profile] { return win32::open_system_web_view(*profile); }, **instance);
}

}  // namespace ivro::shell
