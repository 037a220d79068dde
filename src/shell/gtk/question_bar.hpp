#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "shell/gtk/window_bar.hpp"

namespace ivro::shell::gtk {

// The questions a window's page puts to the user (may it use the location, send notifications,
// download more files), asked in a bar at the top of the window one at a time, each in its
// turn: a page that asks twenty times gets one question on the screen and a queue, never a
// stack of dialogs that hold the menu and the window's close button.
class QuestionBar {
 public:
  struct Question {
    std::string text;
    std::vector<WindowBar::Choice> choices;
    // Called once, with the answer as WindowBar gives it, unless the question is withdrawn
    // first. It may ask or withdraw questions.
    WindowBar::Answered answered;
  };
  // Names one question asked, to withdraw it.
  using Ticket = std::uint64_t;

  QuestionBar();
  QuestionBar(const QuestionBar&) = delete;
  QuestionBar& operator=(const QuestionBar&) = delete;
  QuestionBar(QuestionBar&&) = delete;
  QuestionBar& operator=(QuestionBar&&) = delete;
  ~QuestionBar() = default;

  [[nodiscard]] GtkWidget* widget() const { return bar_.widget(); }
  void return_focus_to(GtkWidget* widget) { bar_.return_focus_to(widget); }

  // Shows the question now, or once those before it are answered.
  Ticket ask(Question question);
  // The question no longer matters (what asked it has gone): it leaves the bar or the queue
  // unanswered, and the next one shows.
  void withdraw(Ticket ticket);

 private:
  void show_next();
  void answer(int answer);

  WindowBar bar_;
  std::deque<std::pair<Ticket, Question>> waiting_;
  std::optional<std::pair<Ticket, Question>> shown_;
  Ticket next_ticket_ = 1;
};

}  // namespace ivro::shell::gtk
