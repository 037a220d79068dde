#pragma once

#include <expected>
#include <string>

#include "shell/app_builder.hpp"
#include "shell/app_context.hpp"

namespace ivro::shell {

// Builds the application from the program's registrations and context and runs the event
// loop until the program ends. Fails with a description when the application cannot be
// built or started (for example when there is no display). Each backend defines it.
[[nodiscard]] std::expected<void, std::string> run_application(AppBuilder builder, AppContext context);

}  // namespace ivro::shell
