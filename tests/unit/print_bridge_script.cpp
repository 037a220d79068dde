// Prints the page bridge over the engine's numbered messages for the window labelled by the
// argument, for the script's own tests, which run it in node.
#include <iostream>

#include "shell/numbered_bridge.hpp"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::cout << ivro::shell::numbered_bridge_script(argv[1]);
  return 0;
}
