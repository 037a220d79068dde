#include "shell/gtk/download_bar.hpp"

#include <iostream>
#include <string>

#include "shell/gtk/callback_cast.hpp"
#include "shell/gtk/default_handler.hpp"

namespace ivro::shell::gtk {
namespace {

constexpr gint open_folder_response = 1;

std::string quoted(std::string_view name) { return "«" + std::string(name) + "»"; }

// The folder's name as the user reads it (file names need not be UTF-8).
std::string display_name(const std::filesystem::path& folder) {
  GCharPtr name(g_filename_display_basename(folder.c_str()));
  return name.get();
}

GtkWidget* new_close_button() {
  GtkWidget* button = gtk_button_new_from_icon_name("window-close-symbolic", GTK_ICON_SIZE_BUTTON);
  gtk_widget_set_tooltip_text(button, "Cerrar");
  atk_object_set_name(gtk_widget_get_accessible(button), "Cerrar");
  gtk_button_set_relief(GTK_BUTTON(button), GTK_RELIEF_NONE);
  return button;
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
  GtkWidget* close_button = new_close_button();
  gtk_info_bar_add_action_widget(bar, close_button, GTK_RESPONSE_CLOSE);
  // The icon keeps its own small size beside the labelled button.
  gtk_button_box_set_child_non_homogeneous(GTK_BUTTON_BOX(gtk_info_bar_get_action_area(bar)), close_button, TRUE);
  gtk_widget_show_all(bar_.get());
  gtk_widget_hide(bar_.get());
  gtk_widget_set_no_show_all(bar_.get(), TRUE);
  response_connection_.emplace(bar_.get(), "response", as_callback(&on_response), this);
}

void DownloadBar::show_running(std::string_view name, const std::filesystem::path& folder) {
  show("Descargando " + quoted(name) + "…", GTK_MESSAGE_INFO, folder);
}

void DownloadBar::show_saved(std::string_view name, const std::filesystem::path& folder) {
  show("Descargado " + quoted(name) + " en " + display_name(folder), GTK_MESSAGE_INFO, folder);
}

void DownloadBar::show_failed(std::string_view name, const std::filesystem::path& folder) {
  show("No se pudo descargar " + quoted(name), GTK_MESSAGE_ERROR, folder);
}

void DownloadBar::show(const std::string& text, GtkMessageType type, const std::filesystem::path& folder) {
  folder_ = folder;
  gtk_label_set_text(GTK_LABEL(label_), text.c_str());
  gtk_info_bar_set_message_type(GTK_INFO_BAR(bar_.get()), type);
  gtk_widget_set_sensitive(open_button_, folder_.empty() ? FALSE : TRUE);
  gtk_widget_show(bar_.get());
}

void DownloadBar::open_folder() const {
  auto opened = gtk::open_folder(folder_);
  if (!opened) std::cerr << "no se pudo abrir la carpeta de descargas: " << opened.error() << '\n';
}

void DownloadBar::on_response(GtkInfoBar* /*bar*/, gint response, gpointer self) noexcept {
  auto* download_bar = static_cast<DownloadBar*>(self);
  try {
    if (response == open_folder_response) {
      download_bar->open_folder();
    } else if (response == GTK_RESPONSE_CLOSE) {
      gtk_widget_hide(download_bar->bar_.get());
    }
  } catch (...) {
  }
}

}  // namespace ivro::shell::gtk
