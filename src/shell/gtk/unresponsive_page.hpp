#pragma once

#include <functional>
#include <optional>

#include <webkit2/webkit2.h>

#include "shell/gtk/question_bar.hpp"
#include "shell/gtk/signal_connection.hpp"

namespace ivro::shell::gtk {

// A page whose process has stopped answering (a script in an endless loop): the window says so
// in its question bar, "La página no responde", with "Esperar", which leaves the page be, and
// "Detener", which ends the page's process (`stop`). The question goes by itself when the page answers
// again.
class UnresponsivePage {
 public:
  // The question bar outlives this.
  UnresponsivePage(WebKitWebView* view, QuestionBar& questions, std::function<void()> stop);
  UnresponsivePage(const UnresponsivePage&) = delete;
  UnresponsivePage& operator=(const UnresponsivePage&) = delete;
  UnresponsivePage(UnresponsivePage&&) = delete;
  UnresponsivePage& operator=(UnresponsivePage&&) = delete;
  ~UnresponsivePage();

 private:
  static void on_responsive_changed(WebKitWebView* view, GParamSpec* property, gpointer self) noexcept;
  void answered(int answer);
  void withdraw();

  QuestionBar& questions_;
  std::function<void()> stop_;
  std::optional<QuestionBar::Ticket> question_;
  // Declared last: disconnected before anything it uses goes.
  SignalConnection responsive_;
};

}  // namespace ivro::shell::gtk
