#pragma once

namespace ivro {

namespace shell {
class Shell;
}

// The one-time setup after the shell is up: menu, then the first window. Whatever fails
// here, the program goes on; there is nobody yet to tell.
void run_setup(shell::Shell& app);

}  // namespace ivro
