#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/app_context.hpp"
#include "shell/page_call.hpp"

namespace ivro::shell {

class Shell;

// A command of the shell's own facilities, named "<facility>:<command>". Window commands act
// on the calling window only. core/permissions/facilities.json lists each facility's commands
// and its default set, the set a declaration grants; a command outside the default set (closing
// a window) is there so that a declaration could grant it, and as none does, every call of it
// is refused.
struct BuiltinCommand {
  std::string_view name;
  std::expected<nlohmann::json, std::string> (*run)(Shell& app, const AppContext& context, const PageCall& call);
};

[[nodiscard]] const BuiltinCommand* find_builtin_command(std::string_view name);
[[nodiscard]] std::vector<std::string_view> builtin_command_names();

}  // namespace ivro::shell
