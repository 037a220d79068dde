#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string_view>

namespace ivro {

// Answers the two questions the command line may ask, --version and --help, and refuses
// anything else with the usage. `args` are the arguments after the program's name. Returns
// the exit status when the program ends here, nothing when it is to start as usual.
[[nodiscard]] std::optional<int> answer_command_line(std::span<const std::string_view> args, std::ostream& out,
                                                     std::ostream& err);

}  // namespace ivro
