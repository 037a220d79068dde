#include "shell/gtk/page_requests.hpp"

#include <utility>

#include "shell/gtk/callback_cast.hpp"

namespace ivro::shell::gtk {

PageRequests::PageRequests(GtkWindow* window, WebKitWebView* view, DownloadBar& downloads, const std::string& server,
                           std::function<void()> stop_page)
    : bars_(take_ref(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0))),
      full_screen_(view),
      printing_(window, view),
      downloads_(questions_, downloads),
      permissions_(view, window, questions_, server),
      unresponsive_(view, questions_, std::move(stop_page)),
      button_press_(view, "button-press-event", as_callback(&on_button_press), this),
      button_release_(view, "button-release-event", as_callback(&on_button_release), this),
      key_press_(view, "key-press-event", as_callback(&on_key_press), this) {
  gtk_box_pack_start(GTK_BOX(bars_.get()), full_screen_.widget(), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(bars_.get()), questions_.widget(), FALSE, FALSE, 0);
  questions_.return_focus_to(GTK_WIDGET(view));
}

// Seen before the page gets the event, so the action counts before anything the page does on it.
gboolean PageRequests::on_button_press(GtkWidget* /*widget*/, GdkEventButton* event, gpointer self) noexcept {
  auto* requests = static_cast<PageRequests*>(self);
  requests->downloads_.user_acted();
  if (event->type == GDK_BUTTON_PRESS) requests->full_screen_.user_clicked();
  return FALSE;
}

gboolean PageRequests::on_button_release(GtkWidget* /*widget*/, GdkEventButton* /*event*/, gpointer self) noexcept {
  static_cast<PageRequests*>(self)->printing_.user_acted();
  return FALSE;
}

// A modifier alone acts on nothing; counted, it would hand the page the action of the key
// combination the user is about to press for the window itself (Ctrl+P).
gboolean PageRequests::on_key_press(GtkWidget* /*widget*/, GdkEventKey* event, gpointer self) noexcept {
  if (event->is_modifier != 0) return FALSE;
  auto* requests = static_cast<PageRequests*>(self);
  requests->printing_.user_acted();
  requests->downloads_.user_acted();
  return FALSE;
}

}  // namespace ivro::shell::gtk
