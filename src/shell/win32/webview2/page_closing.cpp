#include "page_closing.hpp"

#include <utility>

namespace ivro::webview2 {
namespace {

// Long enough for a page that answers at all; a hung page never keeps the window.
constexpr UINT answer_deadline_ms = 3000;

}  // namespace

bool PageClosing::ask(Answer answer) {
  waiting_.push_back(std::move(answer));
  if (waiting_.size() > 1) return false;
  deferred_.after(timer_, answer_deadline_ms, [this] { settle(true); });
  return true;
}

void PageClosing::question_asked() {
  if (asking()) deferred_.cancel(timer_);
}

void PageClosing::question_answered(bool leave) { settle(leave); }

void PageClosing::settle(bool close) {
  if (!asking()) return;
  deferred_.cancel(timer_);
  deferred_.post([waiting = std::exchange(waiting_, {}), close] {
    for (const Answer& answer : waiting) answer(close);
  });
}

}  // namespace ivro::webview2
