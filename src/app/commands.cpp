/*
 * Connects the names the page calls to functions that work on the settings store and the windows.
 * A typed address is normalised before anything is stored or opened, and failures come back as
 * text in the command's result.
 */
#include "app/commands.hpp"

#include "app/browser.hpp"
#include "app/settings_store.hpp"
#include "app/window_operations.hpp"
#include "core/address/server_address.hpp"
#include "shell/shell.hpp"

namespace ivro {
namespace {

using shell::CommandArguments;
using shell::CommandResult;
using shell::Shell;

// With no stored address the answer is a null value, not an error.
CommandResult get_server(Shell& app, const CommandArguments&) {
  auto stored = load_server_url(app);
  if (!stored) return nullptr;
  return *stored;
}

// Stores first, then shows, then closes the page windows. If the server's window can't be shown,
// the new address is already saved, but the early return leaves the page open.
CommandResult save_server(Shell& app, const CommandArguments& args) {
  auto address = normalize_server_url(args.at("url"));
  if (!address) return std::unexpected(address.error());
  if (auto stored = store_server_url(app, *address); !stored) return std::unexpected(stored.error());
  if (auto shown = show_main_window(app, *address); !shown) return std::unexpected(shown.error());
  // The page windows have done their job; if one cannot be closed the user still can.
  for (auto label : {labels::onboarding, labels::settings}) {
    if (app.has_window(label)) (void)app.request_close(label);
  }
  return *address;
}

CommandResult open_settings(Shell& app, const CommandArguments&) {
  (void)open_settings_window(app);
  return nullptr;
}

CommandResult open_external(Shell& app, const CommandArguments& args) {
  auto address = normalize_server_url(args.at("url"));
  if (!address) return std::unexpected(address.error());
  if (auto opened = open_in_browser(app, *address); !opened) return std::unexpected(opened.error());
  return nullptr;
}

}  // namespace

// Each string parameter listed here is the key its function looks up in the arguments, so rename
// both together.
std::vector<shell::Command> program_commands() {
  return {
      {.name = "get_server", .string_parameters = {}, .run = get_server},
      {.name = "save_server", .string_parameters = {"url"}, .run = save_server},
      {.name = "open_settings", .string_parameters = {}, .run = open_settings},
      {.name = "open_external", .string_parameters = {"url"}, .run = open_external},
  };
}

}  // namespace ivro
