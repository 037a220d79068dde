#include "shell/gtk/window_bar.hpp"

#include <utility>

#include "shell/gtk/callback_cast.hpp"

namespace ivro::shell::gtk {
namespace {

// The toolkit's responses are negative; the choices' answers are zero or more.
constexpr gint close_response = GTK_RESPONSE_CLOSE;

}  // namespace

GtkWidget* new_bar_close_button() {
  GtkWidget* button = gtk_button_new_from_icon_name("window-close-symbolic", GTK_ICON_SIZE_BUTTON);
  gtk_widget_set_tooltip_text(button, "Cerrar");
  atk_object_set_name(gtk_widget_get_accessible(button), "Cerrar");
  gtk_button_set_relief(GTK_BUTTON(button), GTK_RELIEF_NONE);
  return button;
}

WindowBar::WindowBar(const char* name, GtkMessageType type)
    : bar_(take_ref(gtk_info_bar_new())), label_(gtk_label_new(nullptr)) {
  GtkInfoBar* bar = GTK_INFO_BAR(bar_.get());
  gtk_info_bar_set_message_type(bar, type);
  // After the type, which names the bar by its kind otherwise, and in English.
  atk_object_set_name(gtk_widget_get_accessible(bar_.get()), name);
  gtk_label_set_line_wrap(GTK_LABEL(label_), TRUE);
  gtk_label_set_xalign(GTK_LABEL(label_), 0.0F);
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(bar)), label_);
  GtkWidget* close_button = new_bar_close_button();
  gtk_widget_set_focus_on_click(close_button, FALSE);
  gtk_info_bar_add_action_widget(bar, close_button, close_response);
  gtk_button_box_set_child_non_homogeneous(GTK_BUTTON_BOX(gtk_info_bar_get_action_area(bar)), close_button, TRUE);
  gtk_widget_show_all(bar_.get());
  gtk_widget_hide(bar_.get());
  gtk_widget_set_no_show_all(bar_.get(), TRUE);
  response_connection_.emplace(bar_.get(), "response", as_callback(&on_response), this);
}

void WindowBar::clear_choices() {
  for (GtkWidget* button : std::exchange(choice_buttons_, {})) gtk_widget_destroy(button);
}

void WindowBar::show(const std::string& text, const std::vector<Choice>& choices, Answered answered) {
  clear_choices();
  GtkInfoBar* bar = GTK_INFO_BAR(bar_.get());
  for (const Choice& choice : choices) {
    GtkWidget* button = gtk_info_bar_add_button(bar, choice.label.c_str(), choice.answer);
    // A click answers without taking the keys away from the page.
    gtk_widget_set_focus_on_click(button, FALSE);
    gtk_widget_show(button);
    choice_buttons_.push_back(button);
  }
  gtk_label_set_text(GTK_LABEL(label_), text.c_str());
  answered_ = std::move(answered);
  gtk_widget_show(bar_.get());
}

void WindowBar::hide() {
  answered_ = nullptr;
  hide_bar();
}

void WindowBar::hide_bar() {
  GtkWidget* toplevel = gtk_widget_get_toplevel(bar_.get());
  GtkWidget* focus = GTK_IS_WINDOW(toplevel) ? gtk_window_get_focus(GTK_WINDOW(toplevel)) : nullptr;
  const bool held_focus = focus != nullptr && gtk_widget_is_ancestor(focus, bar_.get());
  gtk_widget_hide(bar_.get());
  if (held_focus && focus_return_ != nullptr) gtk_widget_grab_focus(focus_return_);
}

bool WindowBar::shown() const { return gtk_widget_get_visible(bar_.get()) != 0; }

void WindowBar::on_response(GtkInfoBar* /*bar*/, gint response, gpointer self) noexcept {
  auto* window_bar = static_cast<WindowBar*>(self);
  // Only the close button answers with one of the toolkit's own (negative) responses.
  const int answer = response >= 0 ? response : WindowBar::closed;
  Answered answered = std::exchange(window_bar->answered_, nullptr);
  window_bar->hide_bar();
  try {
    if (answered) answered(answer);
  } catch (...) {
    // The bar is gone from the screen; whoever asked keeps waiting for nothing.
  }
}

}  // namespace ivro::shell::gtk
