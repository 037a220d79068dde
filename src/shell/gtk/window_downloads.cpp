/*
 * Settles whether a download may start, by the budget's verdict or by the user's answer. Downloads
 * that need asking share one question: `permit` queues them in `waiting_`, and `answered` settles
 * the whole queue with a single answer.
 */
#include "shell/gtk/window_downloads.hpp"

#include <cstddef>
#include <utility>

namespace ivro::shell::gtk {
namespace {

// Downloads that wait for one answer, at most; any more are refused at once.
constexpr std::size_t most_waiting_downloads = 100;

constexpr int block_answer = 0;
constexpr int allow_answer = 1;

void tell(const std::shared_ptr<WindowDownloads::Decided>& decided, bool start) {
  if (decided && *decided) (*decided)(start);
}

}  // namespace

WindowDownloads::~WindowDownloads() {
  if (question_) questions_.withdraw(*question_);
}

void WindowDownloads::page_opened() {
  budget_.page_opened();
  bar_.page_opened();
}

void WindowDownloads::permit(const std::shared_ptr<Decided>& decided) {
  switch (budget_.verdict()) {
    case DownloadVerdict::start:
      tell(decided, true);
      return;
    case DownloadVerdict::refuse:
      tell(decided, false);
      return;
    case DownloadVerdict::ask:
      break;
  }
  // Entries whose caller has let go still count until the answer comes: with 100 listed, the next
  // is refused.
  if (waiting_.size() >= most_waiting_downloads) {
    tell(decided, false);
    return;
  }
  waiting_.push_back(decided);
  if (question_) return;
  question_ = questions_.ask({
      .text = std::string(download_question),
      .choices = {{.label = "Bloquear", .answer = block_answer}, {.label = "Permitir", .answer = allow_answer}},
      .answered = [this](int answer) { answered(answer); },
  });
}

void WindowDownloads::answered(int answer) {
  question_.reset();
  // Closing the question gives -1, so those already waiting are refused too.
  const bool allowed = answer == allow_answer;
  // Closing the question answers nothing for later: the next download asks again.
  if (answer != WindowBar::closed) budget_.answered(allowed);
  // The list is emptied before the calls, so a `decided` that calls `permit` adds to a fresh list,
  // not the one being walked.
  for (const auto& waiting : std::exchange(waiting_, {})) tell(waiting.lock(), allowed);
}

}  // namespace ivro::shell::gtk
