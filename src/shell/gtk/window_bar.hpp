#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/signal_connection.hpp"

namespace ivro::shell::gtk {

// A strip across a window, above its page, that tells the user one thing at a time and offers
// her a few choices and a button that closes it. It is part of the window, never a dialog:
// while it shows, the menu, the page and closing the window are all still hers. Hidden, it
// takes no room.
class WindowBar {
 public:
  struct Choice {
    std::string label;
    // Handed to `Answered`; zero or more.
    int answer;
  };
  // Called once the user has chosen, with the choice's answer, or with `closed` when she closed
  // the bar; the bar is hidden by then. It may show the bar again.
  using Answered = std::function<void(int answer)>;
  static constexpr int closed = -1;

  // `name` is what a screen reader calls the bar, whatever it shows; `type` gives its colour.
  WindowBar(const char* name, GtkMessageType type);
  WindowBar(const WindowBar&) = delete;
  WindowBar& operator=(const WindowBar&) = delete;
  WindowBar(WindowBar&&) = delete;
  WindowBar& operator=(WindowBar&&) = delete;
  ~WindowBar() = default;

  // The widget to pack into the window; the window's show_all leaves it hidden.
  [[nodiscard]] GtkWidget* widget() const { return bar_.get(); }

  // Shows `text` with `choices`, in place of whatever the bar showed (whose answer is then
  // never called).
  void show(const std::string& text, const std::vector<Choice>& choices, Answered answered);
  // Hides the bar without an answer.
  void hide();
  // Where the keyboard focus goes back to when the bar, holding it, is answered or hidden.
  void return_focus_to(GtkWidget* widget) { focus_return_ = widget; }
  [[nodiscard]] bool shown() const;

 private:
  static void on_response(GtkInfoBar* bar, gint response, gpointer self) noexcept;
  void clear_choices();
  // Hides the bar, and gives the focus back when the bar held it.
  void hide_bar();

  GObjectPtr<GtkWidget> bar_;
  GtkWidget* label_;                        // owned by bar_
  std::vector<GtkWidget*> choice_buttons_;  // owned by bar_
  GtkWidget* focus_return_ = nullptr;
  Answered answered_;
  // Declared after the bar it is connected to, so it is disconnected first.
  std::optional<SignalConnection> response_connection_;
};

// The small button with a cross that closes a bar, named for screen readers.
[[nodiscard]] GtkWidget* new_bar_close_button();

}  // namespace ivro::shell::gtk
