#pragma once

#include <utility>

namespace ivro::shell {

// At most one address handed to the desktop per user action in a window, as the web's popup
// rule spends the user's activation on the first window it opens: one click cannot start a
// hundred browsers or twenty mail composers.
class HandOffBudget {
 public:
  // The user pressed a key or a button in the window.
  void user_acted() { available_ = true; }
  // Whether this hand-off may go; the action is spent by it.
  [[nodiscard]] bool take() { return std::exchange(available_, false); }

 private:
  bool available_ = false;
};

}  // namespace ivro::shell
