#include "page_closing.hpp"

#include <utility>

namespace ivro::webview2 {
namespace {

// Long enough for a page that answers at all; a hung page never keeps the window.
constexpr UINT answer_deadline_ms = 3000;

}  // namespace

void PageClosing::ask(Answer answer) {
  if (answer_) return;
  answer_ = std::move(answer);
  deferred_.after(timer_, answer_deadline_ms, [this] { settle(true); });
}

void PageClosing::question_asked() {
  if (answer_) deferred_.cancel(timer_);
}

void PageClosing::question_answered(bool leave) { settle(leave); }

void PageClosing::settle(bool close) {
  if (!answer_) return;
  deferred_.cancel(timer_);
  deferred_.post([answer = std::exchange(answer_, nullptr), close] { answer(close); });
}

}  // namespace ivro::webview2
