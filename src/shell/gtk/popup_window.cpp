#include "shell/gtk/popup_window.hpp"

#include <algorithm>
#include <utility>

#include "ivro/identity.hpp"
#include "shell/gtk/callback_cast.hpp"
#include "shell/gtk/context_menu.hpp"

namespace ivro::shell::gtk {
namespace {

// What a page that names no size gets, and the least the user may shrink a popup to.
constexpr ContentSizes unnamed_size{.inner = {.width = 720, .height = 560}, .min_inner = {.width = 240, .height = 160}};

// The size the page asked for in window.open, where it named one.
ContentSizes asked_size(WebKitWebView* view) {
  GdkRectangle geometry{0, 0, 0, 0};
  webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(view), &geometry);
  ContentSizes sizes = unnamed_size;
  if (geometry.width > 0) sizes.inner.width = std::max(geometry.width, sizes.min_inner.width);
  if (geometry.height > 0) sizes.inner.height = std::max(geometry.height, sizes.min_inner.height);
  return sizes;
}

}  // namespace

PopupWindow::PopupWindow(GtkWindow* owner, WebKitWebView* opener, const std::string& server,
                         const assets::AssetTable& assets, PageNavigation::HandOff hand_off,
                         FailurePage::ProgramCall failure_call, PopupHost& popups, std::function<void()> gone)
    : on_gone_(std::move(gone)),
      window_(take_ref(gtk_window_new(GTK_WINDOW_TOPLEVEL))),
      // The engine ties the two pages together only in a web view related to the opener's.
      view_(take_ref(GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", opener, nullptr)))),
      ready_to_show_(view_.get(), "ready-to-show", as_callback(&on_ready_to_show), this),
      close_(view_.get(), "close", as_callback(&on_close), this),
      title_(view_.get(), "notify::title", as_callback(&on_title), this),
      destroy_(window_.get(), "destroy", as_callback(&on_destroy), this) {
  auto* view = WEBKIT_WEB_VIEW(view_.get());
  GtkWindow* window = GTK_WINDOW(window_.get());
  const std::string title(identity::product_name);
  gtk_window_set_title(window, title.c_str());
  gtk_window_set_transient_for(window, owner);
  gtk_container_add(GTK_CONTAINER(window), view_.get());
  navigation_.emplace(view, false, server, assets, std::move(hand_off), std::move(failure_call), &popups);
  dialogs_.emplace(window, view);
  leave_out_untranslated_items(view);
}

PopupWindow::~PopupWindow() {
  destroy_.disconnect();
  dialogs_.reset();
  placement_.reset();
  if (!destroyed_) gtk_widget_destroy(window_.get());
}

// The engine has the page's first look ready and the size it asked for known.
void PopupWindow::on_ready_to_show(WebKitWebView* /*view*/, gpointer self) noexcept {
  try {
    static_cast<PopupWindow*>(self)->show();
  } catch (...) {
    static_cast<PopupWindow*>(self)->leave();
  }
}

void PopupWindow::show() {
  GtkWindow* window = GTK_WINDOW(window_.get());
  placement_.emplace(window, view_.get(), asked_size(WEBKIT_WEB_VIEW(view_.get())), true, true, [] { return 0; });
  placement_->place_before_showing();
  gtk_widget_show_all(window_.get());
}

void PopupWindow::on_close(WebKitWebView* /*view*/, gpointer self) noexcept {
  static_cast<PopupWindow*>(self)->leave();
}

void PopupWindow::on_title(GObject* /*view*/, GParamSpec* /*property*/, gpointer self) noexcept {
  auto* popup = static_cast<PopupWindow*>(self);
  const char* title = webkit_web_view_get_title(WEBKIT_WEB_VIEW(popup->view_.get()));
  if (title != nullptr && *title != '\0') gtk_window_set_title(GTK_WINDOW(popup->window_.get()), title);
}

void PopupWindow::on_destroy(GtkWidget* /*window*/, gpointer self) noexcept {
  auto* popup = static_cast<PopupWindow*>(self);
  popup->destroyed_ = true;
  popup->leave();
}

void PopupWindow::leave() noexcept {
  if (std::exchange(gone_, true)) return;
  try {
    on_gone_();
  } catch (...) {
  }
}

}  // namespace ivro::shell::gtk
