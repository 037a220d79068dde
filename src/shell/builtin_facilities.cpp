/*
 * Answers the page commands that the shell itself provides, by looking a name up in a constant
 * table of names and function pointers. The app commands read data fixed at build time. The window
 * commands take their window from the call's label, never from its arguments, so a page cannot
 * name another window. They share one signature, so the dispatcher can run whichever entry it
 * finds and gets back a JSON value or an error text.
 */
#include "shell/builtin_facilities.hpp"

#include <algorithm>
#include <array>

#include "ivro/identity.hpp"
#include "shell/shell.hpp"

namespace ivro::shell {
namespace {

using Result = std::expected<nlohmann::json, std::string>;

Result app_name(Shell&, const AppContext& context, const PageCall&) { return context.package.name; }

Result app_version(Shell&, const AppContext& context, const PageCall&) { return to_string(context.package.version); }

Result app_identifier(Shell&, const AppContext&, const PageCall&) { return std::string(identity::identifier); }

Result window_label(Shell&, const AppContext&, const PageCall& call) { return call.window_label; }

// Reads one field of the calling window's state.
template <typename Read>
Result read_window_state(const Shell& app, const PageCall& call, Read read) {
  // The lookup's error passes on unchanged and `read` is not called, so the lambdas can count on a
  // real state.
  auto state = app.window_state(call.window_label);
  if (!state) return std::unexpected(state.error());
  return read(*state);
}

// Success carries no value, so it becomes JSON null: the page's promise then resolves with null
// instead of being rejected.
Result null_on_success(const std::expected<void, std::string>& done) {
  if (!done) return std::unexpected(done.error());
  return nullptr;
}

Result window_title(Shell& app, const AppContext&, const PageCall& call) {
  return read_window_state(app, call, [](const WindowState& state) -> nlohmann::json { return state.title; });
}

Result window_inner_size(Shell& app, const AppContext&, const PageCall& call) {
  return read_window_state(app, call, [](const WindowState& state) -> nlohmann::json {
    // Pairs that each begin with a string make a JSON object here, not a nested array.
    return {{"width", state.inner_size.width}, {"height", state.inner_size.height}};
  });
}

Result window_is_maximized(Shell& app, const AppContext&, const PageCall& call) {
  return read_window_state(app, call, [](const WindowState& state) -> nlohmann::json { return state.maximized; });
}

Result window_toggle_maximize(Shell& app, const AppContext&, const PageCall& call) {
  return null_on_success(app.toggle_maximize(call.window_label));
}

Result window_close(Shell& app, const AppContext&, const PageCall& call) {
  return null_on_success(app.request_close(call.window_label));
}

// Which of these a window may call is the permission table's business, not this list's.
constexpr std::array builtin_commands{
    BuiltinCommand{"app:name", app_name},
    BuiltinCommand{"app:version", app_version},
    BuiltinCommand{"app:identifier", app_identifier},
    BuiltinCommand{"window:label", window_label},
    BuiltinCommand{"window:title", window_title},
    BuiltinCommand{"window:inner_size", window_inner_size},
    BuiltinCommand{"window:is_maximized", window_is_maximized},
    BuiltinCommand{"window:toggle_maximize", window_toggle_maximize},
    BuiltinCommand{"window:close", window_close},
};

}  // namespace

const BuiltinCommand* find_builtin_command(std::string_view name) {
  auto found = std::ranges::find(builtin_commands, name, &BuiltinCommand::name);
  // Points into the table, which lives as long as the program, so callers may keep it; null means
  // that no built-in has exactly this name.
  return found == builtin_commands.end() ? nullptr : &*found;
}

std::vector<std::string_view> builtin_command_names() {
  std::vector<std::string_view> names;
  for (const auto& command : builtin_commands) names.push_back(command.name);
  return names;
}

}  // namespace ivro::shell
