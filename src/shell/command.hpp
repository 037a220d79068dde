#pragma once

#include <expected>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ivro::shell {

class Shell;

// A command answers a JSON value, or fails with a message for the user.
using CommandResult = std::expected<nlohmann::json, std::string>;

// The string arguments a command declared, already taken from the call's argument object.
using CommandArguments = std::map<std::string, std::string, std::less<>>;

// A command that page script may call by name. The shell takes each declared string
// parameter out of the argument object and rejects the call before `run` when one is
// missing or is not a JSON string.
struct Command {
  std::string name;
  std::vector<std::string> string_parameters;
  std::function<CommandResult(Shell&, const CommandArguments&)> run;
};

}  // namespace ivro::shell
