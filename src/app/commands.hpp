#pragma once

#include <vector>

#include "shell/command.hpp"

namespace ivro {

// The four commands the built-in page calls: get_server, save_server, open_settings, open_external.
[[nodiscard]] std::vector<shell::Command> program_commands();

}  // namespace ivro
