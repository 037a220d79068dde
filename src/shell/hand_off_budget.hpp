#pragma once

#include "shell/user_activation.hpp"

namespace ivro::shell {

// At most one address handed to the desktop per user action in a window, as the web's popup
// rule spends the user's activation on the first window it opens: one click cannot start a
// hundred browsers or twenty mail composers.
using HandOffBudget = UserActivation;

}  // namespace ivro::shell
