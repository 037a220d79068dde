/*
 * Turns a message posted by a page into the reply text, running at most one command on the way.
 * The message is parsed, its command looked up among the program's and then the shell's own,
 * permission checked, and only then are the arguments built and the command run. A failure at any
 * of these steps ends the path with a JSON string as the error, which the bridge reply carries
 * back to reject the page's promise.
 */
#include "shell/call_dispatch.hpp"

#include <algorithm>

#include "shell/bridge_protocol.hpp"
#include "shell/builtin_facilities.hpp"
#include "shell/shell.hpp"

namespace ivro::shell {
namespace {

using Answer = std::expected<nlohmann::json, nlohmann::json>;

std::string invalid_argument(std::string_view argument, std::string_view command, std::string_view reason) {
  return "invalid args `" + std::string(argument) + "` for command `" + std::string(command) +
         "`: " + std::string(reason);
}

// Takes the command's declared string parameters out of the call's argument object.
std::expected<CommandArguments, std::string> take_string_arguments(const Command& command, const nlohmann::json& args) {
  CommandArguments taken;
  for (const auto& parameter : command.string_parameters) {
    // Arguments that are not an object, such as an array, count as lacking the key: for parameter
    // `path` of command `open` the page reads "invalid args `path` for command `open`: missing
    // required key path".
    auto found = args.is_object() ? args.find(parameter) : args.end();
    if (!args.is_object() || found == args.end()) {
      return std::unexpected(invalid_argument(parameter, command.name, "missing required key " + parameter));
    }
    if (!found->is_string()) {
      return std::unexpected(
          invalid_argument(parameter, command.name, std::string("expected a string, found ") + found->type_name()));
    }
    // Members that the command did not declare are left out, so `run` sees none of them.
    taken.emplace(parameter, found->get<std::string>());
  }
  return taken;
}

Answer run_program_command(Shell& app, const Command& command, const PageCall& call) {
  auto arguments = take_string_arguments(command, call.args);
  if (!arguments) return std::unexpected(nlohmann::json(arguments.error()));
  auto result = command.run(app, *arguments);
  if (!result) return std::unexpected(nlohmann::json(result.error()));
  return *result;
}

Answer run_builtin_command(Shell& app, const AppContext& context, const BuiltinCommand& command, const PageCall& call) {
  auto result = command.run(app, context, call);
  if (!result) return std::unexpected(nlohmann::json(result.error()));
  return *result;
}

}  // namespace

// The check keeps a reference to the table, not a copy, so the table must outlive it. One matching
// grant is enough.
PermissionCheck table_check(const permissions::PermissionTable& table) {
  return [&table](std::string_view command, const permissions::Caller& caller) {
    return !permissions::matching_grants(table, command, caller).empty();
  };
}

Answer answer_page_call(Shell& app, const AppBuilder& builder, const AppContext& context,
                        const PermissionCheck& granted, const CallSite& site, std::string_view message) {
  auto parsed = parse_bridge_message(message);
  if (!parsed) return std::unexpected(nlohmann::json("malformed bridge message"));

  const permissions::Caller caller{
      .window_label = site.window_label,
      // One web view per window, under the window's label.
      .webview_label = site.window_label,
      .local = site.origin == OriginClass::local,
      // The call carries no page address, so remote grants never apply through it.
      .page_url = std::nullopt,
  };
  // The program's commands come first, so one that shares a name with a built-in hides it.
  const auto program = std::ranges::find(builder.commands, parsed->command, &Command::name);
  const BuiltinCommand* builtin = program == builder.commands.end() ? find_builtin_command(parsed->command) : nullptr;
  if (program == builder.commands.end() && builtin == nullptr) {
    return std::unexpected(nlohmann::json("Command " + parsed->command + " not found"));
  }
  // The program declares no permissions for its own commands: local pages may call them all.
  const bool allowed = (program != builder.commands.end() && caller.local) || granted(parsed->command, caller);
  // Refused before the arguments are built, whatever they hold.
  if (!allowed) return std::unexpected(nlohmann::json(permissions::refusal_message(parsed->command)));

  const PageCall call{.window_label = site.window_label,
                      .origin = site.origin,
                      .command = parsed->command,
                      .args = bridge_message_args(*parsed)};
  // A null `builtin` means `program` points at a command, since the case with neither has already
  // returned.
  if (builtin != nullptr) return run_builtin_command(app, context, *builtin, call);
  return run_program_command(app, *program, call);
}

std::string page_call_reply(Shell& app, const AppBuilder& builder, const AppContext& context, const CallSite& site,
                            std::string_view message) {
  // The check lives only for this call, within the lifetime of the context whose table it refers
  // to.
  return bridge_reply(answer_page_call(app, builder, context, table_check(context.permissions), site, message));
}

}  // namespace ivro::shell
