#include "shell/gtk/page_closing.hpp"

#include <utility>

#include "shell/gtk/callback_cast.hpp"

namespace ivro::shell::gtk {
namespace {

// A page without a leave-page handler answers at once; one that has not answered by then is
// not going to.
constexpr guint answer_deadline_ms = 3000;

}  // namespace

PageClosing::PageClosing(WebKitWebView* view) : view_(view), close_(view, "close", as_callback(&on_close), this) {}

PageClosing::~PageClosing() {
  close_.disconnect();
  answer_all(true);
}

void PageClosing::ask(Answer answer) {
  waiting_.push_back(std::move(answer));
  // One question to the page answers everyone waiting.
  if (waiting_.size() > 1) return;
  start_deadline();
  webkit_web_view_try_close(view_);
}

void PageClosing::question_opened() {
  if (deadline_ != 0) g_source_remove(deadline_);
  deadline_ = 0;
}

void PageClosing::question_answered(bool leave) {
  if (waiting_.empty()) return;
  // Leaving: the engine now tells the window to close, as the page no longer holds it.
  if (leave) {
    start_deadline();
  } else {
    answer_all(false);
  }
}

void PageClosing::start_deadline() {
  if (deadline_ != 0) g_source_remove(deadline_);
  deadline_ = g_timeout_add(answer_deadline_ms, on_deadline, this);
}

void PageClosing::answer_all(bool agreed) {
  if (deadline_ != 0) g_source_remove(deadline_);
  deadline_ = 0;
  // Taken first: an answer may ask again.
  for (const Answer& answer : std::exchange(waiting_, {})) {
    try {
      answer(agreed);
    } catch (...) {
    }
  }
}

void PageClosing::on_close(WebKitWebView* /*view*/, gpointer self) noexcept {
  // The page's own window.close() ends nothing: only an answer to the program's question counts.
  static_cast<PageClosing*>(self)->answer_all(true);
}

gboolean PageClosing::on_deadline(gpointer self) noexcept {
  auto* closing = static_cast<PageClosing*>(self);
  closing->deadline_ = 0;
  closing->answer_all(true);
  return G_SOURCE_REMOVE;
}

}  // namespace ivro::shell::gtk
