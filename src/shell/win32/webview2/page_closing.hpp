#pragma once

#include <functional>
#include <vector>

#include "deferred_calls.hpp"

namespace ivro::webview2 {

// Asks the server's page whether its window may close. The engine has no such request: the view
// leaves the page for an empty one, which runs the page's leave handler, and the page may put
// its question to the user. The window closes when the page lets go or the user chooses to
// leave, and stays when she chooses to stay; a page that does neither within a few seconds (a
// hung page) does not keep it open. While the question is on the screen, no deadline runs.
class PageClosing {
 public:
  // Whether the window may close.
  using Answer = std::function<void(bool close)>;

  // `timer` is an id of `deferred`'s that no one else uses.
  PageClosing(DeferredCalls& deferred, UINT_PTR timer) : deferred_(deferred), timer_(timer) {}

  // Starts asking, or joins the asking under way: one question to the page answers everyone
  // waiting (the close button and "Salir" alike). True when this ask starts it; the view then
  // leaves the page.
  [[nodiscard]] bool ask(Answer answer);
  [[nodiscard]] bool asking() const { return !waiting_.empty(); }
  // The page's leave-page question is on the screen, and the user's answer to it.
  void question_asked();
  void question_answered(bool leave);
  // The page let the view leave it.
  void page_left() { settle(true); }

 private:
  // Answers from the message loop, never inside the engine's handler or the question's box: the
  // answer may end the window and this view.
  void settle(bool close);

  DeferredCalls& deferred_;
  UINT_PTR timer_;
  std::vector<Answer> waiting_;
};

}  // namespace ivro::webview2
