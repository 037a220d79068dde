/*
 * Turns the web view's changes of responsiveness into at most one question at a time in the
 * window's bar. The ticket in `question_` marks a question as pending: it is set when the page
 * stops answering, and cleared by the user's answer or once the page responds again.
 */
#include "shell/gtk/unresponsive_page.hpp"

#include <utility>

#include "shell/gtk/callback_cast.hpp"

namespace ivro::shell::gtk {
namespace {

constexpr int wait_answer = 0;
constexpr int stop_answer = 1;

}  // namespace

UnresponsivePage::UnresponsivePage(WebKitWebView* view, QuestionBar& questions, std::function<void()> stop)
    : questions_(questions),
      stop_(std::move(stop)),
      responsive_(view, "notify::is-web-process-responsive", as_callback(&on_responsive_changed), this) {}

UnresponsivePage::~UnresponsivePage() { withdraw(); }

void UnresponsivePage::on_responsive_changed(WebKitWebView* view, GParamSpec* /*property*/, gpointer self) noexcept {
  auto* page = static_cast<UnresponsivePage*>(self);
  try {
    if (webkit_web_view_get_is_web_process_responsive(view) != 0) {
      page->withdraw();
    } else if (!page->question_) {
      page->question_ = page->questions_.ask({
          .text = "La página no responde",
          .choices = {{.label = "Esperar", .answer = wait_answer}, {.label = "Detener", .answer = stop_answer}},
          .answered = [page](int answer) { page->answered(answer); },
      });
    }
  } catch (...) {
    // Without the question the menu is still there: "Recargar" loads the page anew.
  }
}

void UnresponsivePage::answered(int answer) {
  // Cleared before `stop_` runs, so a change of responsiveness during that call finds no answered
  // ticket to withdraw, and a later hang can ask again.
  question_.reset();
  if (answer == stop_answer) stop_();
}

void UnresponsivePage::withdraw() {
  if (question_) questions_.withdraw(*question_);
  question_.reset();
}

}  // namespace ivro::shell::gtk
