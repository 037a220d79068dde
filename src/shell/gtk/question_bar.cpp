/*
 * Passes questions to a single bar in the order they were asked. ask puts each one in waiting_,
 * and show_next moves the oldest to shown_. answer and withdraw empty shown_ before the next takes
 * its place.
 */
#include "shell/gtk/question_bar.hpp"

#include <algorithm>
#include <utility>

namespace ivro::shell::gtk {

QuestionBar::QuestionBar() : bar_("Pregunta de la página", GTK_MESSAGE_QUESTION) {}

QuestionBar::Ticket QuestionBar::ask(Question question) {
  const Ticket ticket = next_ticket_++;
  waiting_.emplace_back(ticket, std::move(question));
  if (!shown_) show_next();
  return ticket;
}

void QuestionBar::withdraw(Ticket ticket) {
  if (shown_ && shown_->first == ticket) {
    shown_.reset();
    bar_.hide();
    show_next();
    return;
  }
  // A ticket already answered matches nothing here.
  std::erase_if(waiting_, [ticket](const auto& waiting) { return waiting.first == ticket; });
}

void QuestionBar::show_next() {
  if (waiting_.empty()) return;
  shown_ = std::move(waiting_.front());
  waiting_.pop_front();
  bar_.show(shown_->second.text, shown_->second.choices, [this](int given) { answer(given); });
}

void QuestionBar::answer(int given) {
  if (!shown_) return;
  const WindowBar::Answered answered = std::move(shown_->second.answered);
  shown_.reset();
  // Whoever asked may ask again at once; its new question then waits behind the others.
  if (answered) answered(given);
  // The callback may already have put up a question through ask, and show_next would overwrite it.
  if (!shown_) show_next();
}

}  // namespace ivro::shell::gtk
