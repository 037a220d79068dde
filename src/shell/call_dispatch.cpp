#include "shell/call_dispatch.hpp"

#include <algorithm>

#include "core/permissions/permission_table.hpp"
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
    auto found = args.is_object() ? args.find(parameter) : args.end();
    if (!args.is_object() || found == args.end()) {
      return std::unexpected(invalid_argument(parameter, command.name, "missing required key " + parameter));
    }
    if (!found->is_string()) {
      return std::unexpected(
          invalid_argument(parameter, command.name, std::string("expected a string, found ") + found->type_name()));
    }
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

}  // namespace

std::optional<nlohmann::json> answer_before_arguments(const AppBuilder& builder, const AppContext& context,
                                                      const PageCall& call) {
  const permissions::Caller caller{
      .window_label = call.window_label,
      .webview_label = call.webview_label,
      .local = call.origin == OriginClass::local,
      // The call carries no page address, so remote grants never apply through it.
      .page_url = std::nullopt,
  };
  auto granted = [&] { return !permissions::matching_grants(context.permissions, call.command, caller).empty(); };

  bool allowed = false;
  if (std::ranges::find(builder.commands, call.command, &Command::name) != builder.commands.end()) {
    // The program declares no permissions for its own commands: local pages may call them all.
    allowed = caller.local || granted();
  } else if (find_builtin_command(call.command) != nullptr) {
    allowed = granted();
  } else {
    return nlohmann::json("Command " + call.command + " not found");
  }
  if (allowed) return std::nullopt;
  return nlohmann::json(permissions::refusal_message(call.command));
}

Answer dispatch_call(Shell& app, const AppBuilder& builder, const AppContext& context, const PageCall& call) {
  if (auto answer = answer_before_arguments(builder, context, call)) return std::unexpected(std::move(*answer));
  auto program = std::ranges::find(builder.commands, call.command, &Command::name);
  if (program != builder.commands.end()) return run_program_command(app, *program, call);
  // Past the check above, a command that is not the program's is a built-in one.
  auto result = find_builtin_command(call.command)->run(app, context, call);
  if (!result) return std::unexpected(nlohmann::json(result.error()));
  return *result;
}

}  // namespace ivro::shell
