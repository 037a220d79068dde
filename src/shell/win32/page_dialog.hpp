#pragma once

#include <memory>
#include <string>

namespace ivro::shell::win32 {

// A dialog that a page of the server opens: its alert, confirm and prompt, and the question it
// asks before it is left.
struct PageDialog {
  enum class Kind { alert, confirm, prompt, leave_page };
  Kind kind = Kind::alert;
  // Who speaks (shell::speaker_title): never the program's own title.
  std::string title;
  // The page's text, shown as it is, never as markup; the leave-page question has its own.
  std::string message;
  // The prompt's field starts with it.
  std::string default_text;
  // The choice to let the page open no more dialogs is offered.
  bool offer_stop = false;
};

// What the user answered: "Aceptar" (or, to the leave-page question, "Abandonar la página"),
// the prompt's text, and whether she chose to stop the page's dialogs. Closing the dialog is
// "Cancelar" (or "Permanecer en la página").
struct PageDialogAnswer {
  bool accepted = false;
  std::string text;
  bool stop = false;
};

// A page dialog on the screen. Ending it closes the dialog without an answer.
class PageDialogBox {
 public:
  PageDialogBox() = default;
  PageDialogBox(const PageDialogBox&) = delete;
  PageDialogBox& operator=(const PageDialogBox&) = delete;
  virtual ~PageDialogBox() = default;
};

}  // namespace ivro::shell::win32
