#include "shell/gtk/window_placement.hpp"

#include <algorithm>
#include <utility>

#include "shell/gtk/callback_cast.hpp"

namespace ivro::shell::gtk {
namespace {

Area area_of(const GdkRectangle& rectangle) {
  return {.x = rectangle.x, .y = rectangle.y, .width = rectangle.width, .height = rectangle.height};
}

GdkRectangle primary_work_area(GtkWidget* window) {
  GdkDisplay* display = gtk_widget_get_display(window);
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  GdkRectangle area{0, 0, 0, 0};
  if (monitor != nullptr) gdk_monitor_get_workarea(monitor, &area);
  return area;
}

}  // namespace

WindowPlacement::WindowPlacement(GtkWindow* window, GtkWidget* content, ContentSizes wanted, bool resizable,
                                 bool centred, std::function<int()> menu_height)
    : window_(window),
      content_(content),
      wanted_(wanted),
      fitted_(wanted),
      resizable_(resizable),
      centred_(centred),
      menu_height_(std::move(menu_height)),
      map_connection_(std::in_place, window, "map-event", as_callback(&on_map), this),
      configure_connection_(window, "configure-event", as_callback(&on_configure), this) {}

void WindowPlacement::place_before_showing() {
  fit_into(primary_work_area(GTK_WIDGET(window_)), {});
  if (centred_) centre_frame();
}

void WindowPlacement::fit_into(const GdkRectangle& work_area, Size borders) {
  const int menu_height = menu_height_();
  // A screen that tells no work area leaves the sizes as they are.
  const bool known = work_area.width > 0 && work_area.height > 0;
  fitted_ = known ? fit_content(wanted_, {.width = work_area.width - borders.width,
                                          .height = work_area.height - borders.height - menu_height})
                  : wanted_;
  // The content area is the web view: its minimum is the window's minimum, and a window the
  // user cannot resize keeps exactly the requested size.
  const Size fixed = resizable_ ? fitted_.min_inner : fitted_.inner;
  gtk_widget_set_size_request(content_, fixed.width, fixed.height);
  gtk_window_set_default_size(window_, fitted_.inner.width, fitted_.inner.height + menu_height);
  // A window on screen no longer goes by its default size.
  if (gtk_widget_get_mapped(GTK_WIDGET(window_))) {
    int width = 0;
    int height = 0;
    gtk_window_get_size(window_, &width, &height);
    gtk_window_resize(window_, std::min(width, fitted_.inner.width),
                      std::min(height, fitted_.inner.height + menu_height));
  }
}

Size WindowPlacement::frame_borders() const {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window_));
  if (surface == nullptr || !gtk_widget_get_mapped(GTK_WIDGET(window_))) return {};
  GdkRectangle frame{0, 0, 0, 0};
  gdk_window_get_frame_extents(surface, &frame);
  return {.width = std::max(0, frame.width - gdk_window_get_width(surface)),
          .height = std::max(0, frame.height - gdk_window_get_height(surface))};
}

GdkRectangle WindowPlacement::monitor_work_area() const {
  GdkRectangle area{0, 0, 0, 0};
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window_));
  if (surface == nullptr) return area;
  GdkMonitor* monitor = gdk_display_get_monitor_at_window(gtk_widget_get_display(GTK_WIDGET(window_)), surface);
  if (monitor != nullptr) gdk_monitor_get_workarea(monitor, &area);
  return area;
}

void WindowPlacement::fit_to_frame_and_centre() {
  const Size borders = frame_borders();
  if (borders != Size{}) fit_into(monitor_work_area(), borders);
  if (centred_) centre_frame();
}

bool WindowPlacement::outside_work_area() const {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window_));
  if (surface == nullptr || gtk_window_is_maximized(window_)) return false;
  const GdkRectangle area = monitor_work_area();
  if (area.width <= 0 || area.height <= 0) return false;
  GdkRectangle frame{0, 0, 0, 0};
  gdk_window_get_frame_extents(surface, &frame);
  if (frame.width > area.width || frame.height > area.height) return true;
  // Only a centred window is kept inside it: the main window goes where the window manager or
  // the user puts it.
  return centred_ && (frame.x < area.x || frame.y < area.y || frame.x + frame.width > area.x + area.width ||
                      frame.y + frame.height > area.y + area.height);
}

void WindowPlacement::centre_frame() {
  int width = 0;
  int height = 0;
  gtk_window_get_size(window_, &width, &height);
  // The size on its way, which a window just fitted to the screen does not show yet, with the
  // frame that a window manager draws once the window is mapped.
  const Size borders = frame_borders();
  width = std::min(width, fitted_.inner.width) + borders.width;
  height = std::min(height, fitted_.inner.height + menu_height_()) + borders.height;
  Area area = area_of(primary_work_area(GTK_WIDGET(window_)));
  // A window that belongs to another sits in the middle of that one's frame, on its screen.
  Area around = area;
  GtkWindow* owner = gtk_window_get_transient_for(window_);
  if (GdkWindow* surface = owner == nullptr ? nullptr : gtk_widget_get_window(GTK_WIDGET(owner));
      surface != nullptr && gtk_widget_get_mapped(GTK_WIDGET(owner))) {
    GdkRectangle frame{0, 0, 0, 0};
    gdk_window_get_frame_extents(surface, &frame);
    around = area_of(frame);
    GdkMonitor* monitor = gdk_display_get_monitor_at_window(gtk_widget_get_display(GTK_WIDGET(owner)), surface);
    GdkRectangle owner_area{0, 0, 0, 0};
    if (monitor != nullptr) gdk_monitor_get_workarea(monitor, &owner_area);
    if (owner_area.width > 0 && owner_area.height > 0) area = area_of(owner_area);
  }
  const Point corner = centred_on({.width = width, .height = height}, around, area);
  // With the default north-west gravity the position is that of the frame's top-left corner.
  gtk_window_move(window_, corner.x, corner.y);
}

gboolean WindowPlacement::on_map(GtkWidget* /*widget*/, GdkEvent* /*event*/, gpointer self) noexcept {
  auto* placement = static_cast<WindowPlacement*>(self);
  try {
    placement->on_screen_ = true;
    placement->fit_to_frame_and_centre();
    placement->map_connection_.reset();
  } catch (...) {
  }
  return FALSE;
}

gboolean WindowPlacement::on_configure(GtkWidget* /*widget*/, GdkEvent* /*event*/, gpointer self) noexcept {
  auto* placement = static_cast<WindowPlacement*>(self);
  try {
    if (placement->on_screen_ && placement->outside_work_area()) placement->fit_to_frame_and_centre();
  } catch (...) {
  }
  return FALSE;
}

}  // namespace ivro::shell::gtk
