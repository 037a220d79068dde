/*
 * Answers the command line on the process's own standard output and error streams.
 */
#include "main/command_line_answer.hpp"

#include <iostream>

#include "app/command_line.hpp"

namespace ivro {

std::optional<int> answer_command_line_where_seen(std::span<const std::string_view> args) {
  return answer_command_line(args, std::cout, std::cerr);
}

}  // namespace ivro
