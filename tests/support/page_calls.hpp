#pragma once

#include <expected>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/app_builder.hpp"
#include "shell/app_context.hpp"
#include "shell/page_call.hpp"

namespace ivro::shell {
class Shell;
}

namespace ivro::testing {

// A page's call as the page bridge posts it, answered through the shell's one page-call path
// against the context's permission table.
[[nodiscard]] std::expected<nlohmann::json, nlohmann::json> call_from_page(
    shell::Shell& app, const shell::AppBuilder& builder, const AppContext& context, std::string window_label,
    shell::OriginClass origin, std::string command, const nlohmann::json& args);

}  // namespace ivro::testing
