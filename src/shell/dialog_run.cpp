/*
 * Counts a page's dialogs: the first two just show, later ones offer a stop.
 */
#include "shell/dialog_run.hpp"

namespace ivro::shell {

DialogTurn DialogRun::next() {
  if (stopped_) return DialogTurn::suppress;
  ++in_a_row_;
  return in_a_row_ >= stop_offered_from ? DialogTurn::show_with_stop : DialogTurn::show;
}

void DialogRun::page_changed() {
  in_a_row_ = 0;
  stopped_ = false;
}

}  // namespace ivro::shell
