#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace ivro {

// Answers the command line (app/command_line.hpp) where the one who typed it can read the
// answer. Returns the exit status when the program ends here, nothing when it is to start.
[[nodiscard]] std::optional<int> answer_command_line_where_seen(std::span<const std::string_view> args);

}  // namespace ivro
