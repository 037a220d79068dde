#pragma once

#include <functional>
#include <vector>

#include <webkit2/webkit2.h>

#include "shell/gtk/signal_connection.hpp"

namespace ivro::shell::gtk {

// Asks the page of a window on the server whether the window may close, as browsers do: the
// engine runs the page's leave-page handler, which may put its question to the user. The page
// agrees, the user answers, or, when the page does not answer at all (a page that never
// yields), the window closes anyway after a few seconds: a hung page never keeps the program
// open. While the user has the question in front of her, no deadline runs.
class PageClosing {
 public:
  using Answer = std::function<void(bool agreed)>;

  explicit PageClosing(WebKitWebView* view);
  PageClosing(const PageClosing&) = delete;
  PageClosing& operator=(const PageClosing&) = delete;
  PageClosing(PageClosing&&) = delete;
  PageClosing& operator=(PageClosing&&) = delete;
  // Whoever still waits is told the window agreed: it is going anyway.
  ~PageClosing();

  // Asks the page; `answer` is called once, later, with its answer.
  void ask(Answer answer);
  // The page's leave-page question is on the screen, and the user's answer to it.
  void question_opened();
  void question_answered(bool leave);

 private:
  static void on_close(WebKitWebView* view, gpointer self) noexcept;
  static gboolean on_deadline(gpointer self) noexcept;

  void start_deadline();
  void answer_all(bool agreed);

  WebKitWebView* view_;
  std::vector<Answer> waiting_;
  guint deadline_ = 0;
  // Declared last: disconnected before anything it uses goes.
  SignalConnection close_;
};

}  // namespace ivro::shell::gtk
