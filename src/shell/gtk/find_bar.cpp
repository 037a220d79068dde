#include "shell/gtk/find_bar.hpp"

#include <array>
#include <string>

#include "shell/gtk/callback_cast.hpp"

namespace ivro::shell::gtk {
namespace {

constexpr guint find_options = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;
// Counting goes no further: beyond it the bar says "más de".
constexpr guint most_matches_counted = 1000;

constexpr auto shift = GDK_SHIFT_MASK;
constexpr auto relevant_modifiers = static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SHIFT_MASK);

struct FindKey {
  guint keyval;
  GdkModifierType modifiers;
};

constexpr std::array find_keys{
    FindKey{GDK_KEY_f, GDK_CONTROL_MASK},
    FindKey{GDK_KEY_F3, GdkModifierType{}},
    FindKey{GDK_KEY_F3, shift},
};

// Where the engine starts a search of new text: from the page's selection, were there one.
constexpr const char* clear_selection = "window.getSelection().removeAllRanges();";

GtkWidget* new_step_button(const char* icon, const char* name) {
  GtkWidget* button = gtk_button_new_from_icon_name(icon, GTK_ICON_SIZE_BUTTON);
  gtk_widget_set_tooltip_text(button, name);
  atk_object_set_name(gtk_widget_get_accessible(button), name);
  return button;
}

}  // namespace

FindBar::FindBar(GtkWindow* window, WebKitWebView* view, const char* program_world)
    : window_(window),
      view_(view),
      finder_(webkit_web_view_get_find_controller(view)),
      program_world_(program_world),
      bar_(take_ref(gtk_search_bar_new())),
      entry_(gtk_search_entry_new()),
      count_(gtk_label_new(nullptr)),
      next_(new_step_button("go-down-symbolic", "Siguiente")),
      previous_(new_step_button("go-up-symbolic", "Anterior")),
      keys_(adopt_ref(gtk_accel_group_new())),
      search_changed_(entry_, "search-changed", as_callback(&on_search_changed), this),
      activate_(entry_, "activate", as_callback(&on_activate), this),
      entry_key_(entry_, "key-press-event", as_callback(&on_entry_key), this),
      next_match_(entry_, "next-match", as_callback(&on_next), this),
      previous_match_(entry_, "previous-match", as_callback(&on_previous), this),
      next_clicked_(next_, "clicked", as_callback(&on_next), this),
      previous_clicked_(previous_, "clicked", as_callback(&on_previous), this),
      search_mode_(bar_.get(), "notify::search-mode-enabled", as_callback(&on_search_mode), this),
      found_(finder_, "found-text", as_callback(&on_found), this),
      not_found_(finder_, "failed-to-find-text", as_callback(&on_not_found), this),
      load_changed_(view, "load-changed", as_callback(&on_load_changed), this) {
  gtk_entry_set_placeholder_text(GTK_ENTRY(entry_), "Buscar en la página");
  atk_object_set_name(gtk_widget_get_accessible(entry_), "Buscar en la página");
  gtk_entry_set_width_chars(GTK_ENTRY(entry_), 30);
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_box_pack_start(GTK_BOX(row), entry_, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), count_, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), previous_, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), next_, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(bar_.get()), row);
  gtk_search_bar_connect_entry(GTK_SEARCH_BAR(bar_.get()), GTK_ENTRY(entry_));
  gtk_search_bar_set_show_close_button(GTK_SEARCH_BAR(bar_.get()), TRUE);
  for (const FindKey& key : find_keys) {
    // The group keeps the closure; a fresh closure is floating and the group sinks it.
    GClosure* closure = g_cclosure_new(as_callback(&on_key), this, nullptr);
    gtk_accel_group_connect(keys_.get(), key.keyval, key.modifiers, GtkAccelFlags{}, closure);
  }
  gtk_window_add_accel_group(window_, keys_.get());
}

FindBar::~FindBar() { gtk_window_remove_accel_group(window_, keys_.get()); }

gboolean FindBar::on_key(GtkAccelGroup* /*group*/, GObject* /*acceleratable*/, guint keyval, GdkModifierType modifiers,
                         gpointer self) noexcept {
  auto* bar = static_cast<FindBar*>(self);
  try {
    const bool open = gtk_search_bar_get_search_mode(GTK_SEARCH_BAR(bar->bar_.get())) != FALSE;
    const bool has_text = gtk_entry_get_text_length(GTK_ENTRY(bar->entry_)) > 0;
    // F3 opens the bar like Ctrl+F, and once there is something to find, goes along the matches.
    if (keyval != GDK_KEY_F3 || !open || !has_text) {
      bar->open();
    } else {
      bar->step((modifiers & relevant_modifiers) == shift ? Step::previous : Step::next);
    }
  } catch (...) {
    // A key that fails to act leaves nothing for the user to act on.
  }
  return TRUE;
}

void FindBar::open() {
  gtk_search_bar_set_search_mode(GTK_SEARCH_BAR(bar_.get()), TRUE);
  // Typing replaces what was looked for last.
  gtk_widget_grab_focus(entry_);
}

void FindBar::search_from_top() {
  const char* text = gtk_entry_get_text(GTK_ENTRY(entry_));
  if (*text == '\0') {
    waiting_.clear();
    webkit_find_controller_search_finish(finder_);
    gtk_label_set_text(GTK_LABEL(count_), "");
    return;
  }
  // In the program's world, where the page cannot stop it; handed to the page's process before
  // the search, so it is done when the search starts.
  webkit_web_view_evaluate_javascript(view_, clear_selection, -1, program_world_.c_str(), nullptr, nullptr, nullptr,
                                      nullptr);
  waiting_.push_back(Step::first);
  webkit_find_controller_search(finder_, text, find_options, most_matches_counted);
}

void FindBar::step(Step step) {
  if (gtk_entry_get_text_length(GTK_ENTRY(entry_)) == 0) return;
  waiting_.push_back(step);
  if (step == Step::next) {
    webkit_find_controller_search_next(finder_);
  } else {
    webkit_find_controller_search_previous(finder_);
  }
}

void FindBar::on_search_changed(GtkSearchEntry* /*entry*/, gpointer self) noexcept {
  try {
    static_cast<FindBar*>(self)->search_from_top();
  } catch (...) {
  }
}

void FindBar::on_activate(GtkEntry* /*entry*/, gpointer self) noexcept {
  static_cast<FindBar*>(self)->step(Step::next);
}

// The entry's own Enter takes no Shift; with it, Enter goes back.
gboolean FindBar::on_entry_key(GtkWidget* /*entry*/, GdkEventKey* event, gpointer self) noexcept {
  const bool enter =
      event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter || event->keyval == GDK_KEY_ISO_Enter;
  if (!enter || (event->state & relevant_modifiers) != shift) return FALSE;
  static_cast<FindBar*>(self)->step(Step::previous);
  return TRUE;
}

void FindBar::on_next(gpointer /*source*/, gpointer self) noexcept { static_cast<FindBar*>(self)->step(Step::next); }

void FindBar::on_previous(gpointer /*source*/, gpointer self) noexcept {
  static_cast<FindBar*>(self)->step(Step::previous);
}

void FindBar::on_search_mode(GObject* /*bar*/, GParamSpec* /*property*/, gpointer self) noexcept {
  auto* bar = static_cast<FindBar*>(self);
  if (gtk_search_bar_get_search_mode(GTK_SEARCH_BAR(bar->bar_.get())) != FALSE) return;
  // Closed: the matches lose their marks and the keyboard goes back to the page.
  bar->waiting_.clear();
  webkit_find_controller_search_finish(bar->finder_);
  gtk_widget_grab_focus(GTK_WIDGET(bar->view_));
}

void FindBar::on_found(WebKitFindController* /*controller*/, guint match_count, gpointer self) noexcept {
  auto* bar = static_cast<FindBar*>(self);
  if (bar->waiting_.empty()) return;
  const Step step = bar->waiting_.front();
  bar->waiting_.pop_front();
  // Only a search for new text counts the matches; a step to the next one reports one.
  if (step == Step::first || bar->current_ == 0) {
    bar->matches_ = match_count;
    bar->current_ = 1;
    bar->show_count();
    return;
  }
  // Past the counted matches the engine tells no number; the steps still go one by one.
  const guint known = bar->matches_ > most_matches_counted ? 0 : bar->matches_;
  if (step == Step::next) {
    bar->current_ = known != 0 && bar->current_ >= known ? 1 : bar->current_ + 1;
  } else if (bar->current_ > 1 || known != 0) {
    bar->current_ = bar->current_ > 1 ? bar->current_ - 1 : known;
  }
  bar->show_count();
}

void FindBar::on_not_found(WebKitFindController* /*controller*/, gpointer self) noexcept {
  auto* bar = static_cast<FindBar*>(self);
  if (!bar->waiting_.empty()) bar->waiting_.pop_front();
  bar->matches_ = 0;
  bar->current_ = 0;
  bar->show_count();
}

void FindBar::show_count() {
  std::string text = std::to_string(current_) + " de ";
  text += matches_ > most_matches_counted ? "más de " + std::to_string(most_matches_counted) : std::to_string(matches_);
  gtk_label_set_text(GTK_LABEL(count_), text.c_str());
  GtkStyleContext* style = gtk_widget_get_style_context(entry_);
  if (matches_ == 0) {
    gtk_style_context_add_class(style, GTK_STYLE_CLASS_ERROR);
  } else {
    gtk_style_context_remove_class(style, GTK_STYLE_CLASS_ERROR);
  }
}

// A page that has finished loading is searched afresh for what the open bar holds.
void FindBar::on_load_changed(WebKitWebView* /*view*/, WebKitLoadEvent event, gpointer self) noexcept {
  auto* bar = static_cast<FindBar*>(self);
  if (event != WEBKIT_LOAD_FINISHED || gtk_search_bar_get_search_mode(GTK_SEARCH_BAR(bar->bar_.get())) == FALSE) return;
  try {
    bar->search_from_top();
  } catch (...) {
  }
}

}  // namespace ivro::shell::gtk
