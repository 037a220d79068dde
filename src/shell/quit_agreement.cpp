#include "shell/quit_agreement.hpp"

#include <utility>

namespace ivro::shell {

QuitAgreement::Answer QuitAgreement::ask(std::size_t windows, std::function<void()> agreed) {
  const unsigned round = ++round_;
  waiting_ = windows;
  refused_ = false;
  agreed_ = std::move(agreed);
  if (windows == 0) finish();
  return [this, round](bool answer) { count(round, answer); };
}

void QuitAgreement::count(unsigned round, bool agreed) {
  if (round != round_ || waiting_ == 0) return;
  if (!agreed) refused_ = true;
  if (--waiting_ == 0 && !refused_) finish();
}

// The program may end inside `agreed`: nothing of this object is used after it.
void QuitAgreement::finish() {
  auto agreed = std::exchange(agreed_, nullptr);
  if (agreed) agreed();
}

}  // namespace ivro::shell
