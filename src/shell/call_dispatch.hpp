#pragma once

#include <expected>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/app_builder.hpp"
#include "shell/app_context.hpp"

namespace ivro::shell {

class Shell;

// Decided by the shell from what the web engine reports about the calling page, never from
// anything the page sends: only pages served from the asset table are local.
enum class OriginClass { local, remote };

struct PageCall {
  std::string window_label;
  std::string webview_label;
  OriginClass origin = OriginClass::remote;
  std::string command;
  nlohmann::json args;  // the call's argument object
};

// The answer a call gets from its command and its caller alone, before its arguments are read:
// the refusal of a caller without permission, or the error for a command nobody provides.
// Nothing when the call may go on; dispatch_call then reads the arguments and runs it.
[[nodiscard]] std::optional<nlohmann::json> answer_before_arguments(const AppBuilder& builder,
                                                                    const AppContext& context, const PageCall& call);

// Checks the call against the permission table (as answer_before_arguments), then runs a
// program command or a built-in facility command. The error value is what the page's promise
// is rejected with.
[[nodiscard]] std::expected<nlohmann::json, nlohmann::json> dispatch_call(Shell& app, const AppBuilder& builder,
                                                                          const AppContext& context,
                                                                          const PageCall& call);

}  // namespace ivro::shell
