#include "shell/gtk/page_full_screen.hpp"

#include <string_view>

#include "shell/gtk/callback_cast.hpp"
#include "shell/gtk/program_script_world.hpp"

namespace ivro::shell::gtk {
namespace {

// Long enough to read, short enough not to sit over a film.
constexpr guint notice_seconds = 6;

// The engine has put the page in full screen inside the window already when it asks; refused,
// the window stays as it is and the page is sent back.
void send_back(WebKitWebView* view) {
  static constexpr std::string_view leave = "document.exitFullscreen();";
  webkit_web_view_evaluate_javascript(view, leave.data(), static_cast<gssize>(leave.size()), program_script_world,
                                      nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

PageFullScreen::PageFullScreen(WebKitWebView* view)
    : notice_("Aviso de pantalla completa", GTK_MESSAGE_INFO),
      enter_(view, "enter-fullscreen", as_callback(&on_enter), this),
      leave_(view, "leave-fullscreen", as_callback(&on_leave), this) {}

PageFullScreen::~PageFullScreen() {
  if (notice_time_ != 0) g_source_remove(notice_time_);
}

gboolean PageFullScreen::on_enter(WebKitWebView* view, gpointer self) noexcept {
  auto* full_screen = static_cast<PageFullScreen*>(self);
  try {
    if (full_screen->click_.take()) {
      full_screen->hide_notice();
      full_screen->notice_.show("Pulsa Esc para salir de la pantalla completa", {}, nullptr);
      full_screen->notice_time_ = g_timeout_add_seconds(notice_seconds, on_notice_time, full_screen);
      return FALSE;
    }
  } catch (...) {
    // Not told how to leave, the user gets no full screen.
  }
  send_back(view);
  return TRUE;
}

gboolean PageFullScreen::on_leave(WebKitWebView* /*view*/, gpointer self) noexcept {
  static_cast<PageFullScreen*>(self)->hide_notice();
  return FALSE;
}

gboolean PageFullScreen::on_notice_time(gpointer self) noexcept {
  auto* full_screen = static_cast<PageFullScreen*>(self);
  full_screen->notice_time_ = 0;
  full_screen->notice_.hide();
  return G_SOURCE_REMOVE;
}

void PageFullScreen::hide_notice() {
  if (notice_time_ != 0) {
    g_source_remove(notice_time_);
    notice_time_ = 0;
  }
  notice_.hide();
}

}  // namespace ivro::shell::gtk
