#pragma once

namespace ivro::shell {

// What becomes of a dialog that a page opens.
enum class DialogTurn {
  show,
  // Shown with the choice to let the page open no more dialogs.
  show_with_stop,
  // Answered at once, unseen, as if the user had cancelled it.
  suppress,
};

// The dialogs one page opens in a row: one after another, with no key or button of the user's
// reaching the page between them. A page that opens them in a loop would keep the user
// answering forever, so from the third in a row each dialog offers to stop them, as browsers
// do; once the user has chosen that, the page's dialogs are answered unseen until the window
// shows another page. A dialog the user asked for (a click, a key) starts a new row.
class DialogRun {
 public:
  static constexpr int stop_offered_from = 3;

  // A dialog of the page is about to open.
  [[nodiscard]] DialogTurn next();
  // A key or a button of the user's reached the page.
  void user_acted() { in_a_row_ = 0; }
  // The user chose to let the page open no more dialogs.
  void stop() { stopped_ = true; }
  // The window shows another page.
  void page_changed();

 private:
  int in_a_row_ = 0;
  bool stopped_ = false;
};

}  // namespace ivro::shell
