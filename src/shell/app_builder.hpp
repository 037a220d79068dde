#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "shell/command.hpp"

namespace ivro::shell {

class Shell;

// What the program registers with the shell before the event loop starts.
struct AppBuilder {
  std::vector<Command> commands;
  // Runs once on the main thread after the shell is up and before any window exists.
  std::function<void(Shell&)> setup;
  // Receives the id of every activated custom menu item.
  std::function<void(Shell&, std::string_view id)> on_menu_event;
};

}  // namespace ivro::shell
