#pragma once

#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/permissions/permission_table.hpp"
#include "shell/app_builder.hpp"
#include "shell/app_context.hpp"
#include "shell/page_call.hpp"

namespace ivro::shell {

class Shell;

// Whether the declaration grants `command` to the caller; the program's is its permission table.
using PermissionCheck = std::function<bool(std::string_view command, const permissions::Caller& caller)>;

[[nodiscard]] PermissionCheck table_check(const permissions::PermissionTable& table);

// Everything a page's call meets, from the text the bridge posted to the value that settles the
// page's promise: the message is read without building its arguments, the caller is checked
// once, and only an allowed call has its arguments built and its command run (a program
// command, or one of the shell's built-in facilities). The error value is what the promise is
// rejected with.
[[nodiscard]] std::expected<nlohmann::json, nlohmann::json> answer_page_call(Shell& app, const AppBuilder& builder,
                                                                             const AppContext& context,
                                                                             const PermissionCheck& granted,
                                                                             const CallSite& site,
                                                                             std::string_view message);

// The same, answered as the reply text that the window hands back to the page bridge.
[[nodiscard]] std::string page_call_reply(Shell& app, const AppBuilder& builder, const AppContext& context,
                                          const CallSite& site, std::string_view message);

}  // namespace ivro::shell
