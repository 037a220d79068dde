/*
 * Keeps a list of a window's downloads and shows them as one text in a GTK info bar. Each report
 * first changes the list, then show redraws label, kind and button from the whole of it, which
 * also brings back a bar the user had closed. The id from show_running ties a later report to its
 * entry. Entries that have ended are dropped when the page is opened anew or the bar is closed.
 */
#include "shell/gtk/download_bar.hpp"

#include <algorithm>
#include <iostream>
#include <string>
#include <utility>

#include "shell/gtk/callback_cast.hpp"
#include "shell/gtk/default_handler.hpp"
#include "shell/gtk/window_bar.hpp"

namespace ivro::shell::gtk {
namespace {

// GTK's own response ids are negative, so a positive one cannot be mistaken for
// GTK_RESPONSE_CLOSE.
constexpr gint open_folder_response = 1;

// The folder's name as the user reads it (file names need not be UTF-8).
std::string display_name(const std::filesystem::path& folder) {
  GCharPtr name(g_filename_display_basename(folder.c_str()));
  return name.get();
}

}  // namespace

DownloadBar::DownloadBar()
    : bar_(take_ref(gtk_info_bar_new())),
      label_(gtk_label_new(nullptr)),
      open_button_(gtk_info_bar_add_button(GTK_INFO_BAR(bar_.get()), "Abrir carpeta", open_folder_response)) {
  GtkInfoBar* bar = GTK_INFO_BAR(bar_.get());
  // A long name is shortened on screen rather than widening the window; the accessible
  // name keeps the whole text.
  gtk_label_set_ellipsize(GTK_LABEL(label_), PANGO_ELLIPSIZE_MIDDLE);
  gtk_label_set_xalign(GTK_LABEL(label_), 0.0F);
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(bar)), label_);
  GtkWidget* close_button = new_bar_close_button();
  // As an action widget the button emits "response" too, so both buttons end in on_response.
  gtk_info_bar_add_action_widget(bar, close_button, GTK_RESPONSE_CLOSE);
  // The icon keeps its own small size beside the labelled button.
  gtk_button_box_set_child_non_homogeneous(GTK_BUTTON_BOX(gtk_info_bar_get_action_area(bar)), close_button, TRUE);
  // The order matters: show_all makes the children visible, hide then takes away the bar alone,
  // and from there a plain show of the bar is enough. With no-show-all set first, show_all would
  // do nothing and the children would stay hidden.
  gtk_widget_show_all(bar_.get());
  gtk_widget_hide(bar_.get());
  gtk_widget_set_no_show_all(bar_.get(), TRUE);
  response_connection_.emplace(bar_.get(), "response", as_callback(&on_response), this);
  name_for_screen_readers();
}

// Again after each change of type, which names the bar by its kind otherwise, and in English.
void DownloadBar::name_for_screen_readers() const {
  atk_object_set_name(gtk_widget_get_accessible(bar_.get()), "Descargas");
}

// Only the list changes here; the text on screen stays until the next report redraws it.
void DownloadBar::page_opened() { forget_ended(); }

void DownloadBar::forget_ended() {
  // Running entries stay, so that their final report still finds them by id.
  std::erase_if(entries_, [](const Entry& entry) { return entry.report.state != DownloadReport::State::running; });
}

DownloadBar::Id DownloadBar::show_running(std::string_view name, const std::filesystem::path& folder) {
  const Id id = next_id_++;
  folder_ = folder;
  entries_.push_back(
      {.id = id, .report = {.name = std::string(name), .state = DownloadReport::State::running, .failure = {}}});
  show();
  return id;
}

void DownloadBar::show_saved(std::optional<Id> id, std::string_view name, const std::filesystem::path& folder) {
  folder_ = folder;
  update(id, {.name = std::string(name), .state = DownloadReport::State::saved, .failure = {}});
}

void DownloadBar::show_failed(std::optional<Id> id, std::string_view name, const DownloadFailure& failure) {
  update(id, {.name = std::string(name), .state = DownloadReport::State::failed, .failure = failure});
}

// Replaces the report in place when the id is still listed; otherwise adds an entry under a fresh
// id. After show_running returned 1, a saved report for 1 overwrites that entry, while one without
// an id becomes entry 2.
void DownloadBar::update(std::optional<Id> id, DownloadReport report) {
  const auto found = std::ranges::find_if(entries_, [id](const Entry& entry) { return id && entry.id == *id; });
  if (found != entries_.end()) {
    found->report = std::move(report);
  } else {
    entries_.push_back({.id = next_id_++, .report = std::move(report)});
  }
  show();
}

void DownloadBar::show() {
  std::vector<DownloadReport> reports;
  reports.reserve(entries_.size());
  for (const Entry& entry : entries_) reports.push_back(entry.report);
  // True for an empty list as well, but both callers of show have just stored an entry. One failed
  // and one saved download give the plain kind, not the error kind.
  const bool failed_alone = std::ranges::all_of(
      reports, [](const DownloadReport& report) { return report.state == DownloadReport::State::failed; });
  const std::string text = download_bar_text(reports, folder_.empty() ? std::string() : display_name(folder_));
  gtk_label_set_text(GTK_LABEL(label_), text.c_str());
  gtk_info_bar_set_message_type(GTK_INFO_BAR(bar_.get()), failed_alone ? GTK_MESSAGE_ERROR : GTK_MESSAGE_INFO);
  name_for_screen_readers();
  // The folder is empty until a download has been shown as running or saved, since show_failed
  // does not set it.
  gtk_widget_set_visible(open_button_, download_bar_offers_folder(reports) && !folder_.empty() ? TRUE : FALSE);
  gtk_widget_show(bar_.get());
}

void DownloadBar::open_folder() const {
  // The qualifier is needed: the member of the same name hides the free function.
  auto opened = gtk::open_folder(folder_);
  if (!opened) std::cerr << "no se pudo abrir la carpeta de descargas: " << opened.error() << '\n';
}

void DownloadBar::on_response(GtkInfoBar* /*bar*/, gint response, gpointer self) noexcept {
  auto* download_bar = static_cast<DownloadBar*>(self);
  try {
    if (response == open_folder_response) {
      download_bar->open_folder();
    } else if (response == GTK_RESPONSE_CLOSE) {
      // Closing stops no download; those still running are counted again at the next report.
      gtk_widget_hide(download_bar->bar_.get());
      download_bar->forget_ended();
    }
  } catch (...) {
  }
}

}  // namespace ivro::shell::gtk
