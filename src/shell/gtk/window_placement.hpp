#pragma once

#include <functional>
#include <optional>

#include <gtk/gtk.h>

#include "shell/gtk/signal_connection.hpp"
#include "shell/window_fit.hpp"

namespace ivro::shell::gtk {

// Keeps one window within the work area of its screen: its sizes fitted to it before it shows
// and again once the window manager has drawn the frame, its whole frame centred when asked (on
// the window it is a dialog of, when it is one and that window is on the screen).
// A window manager may still put a window back at the size it was first mapped with, or draw
// its frame anew and move it (seen with windows that cannot be resized, when their size changes
// after the map): a window larger than the work area is fitted again, and a centred one that
// leaves the work area is fitted and centred again. Lives no longer than the window.
class WindowPlacement {
 public:
  // `content` is the widget whose size is the window's content size; `menu_height` tells the
  // height the menu bar takes above it at the moment of asking.
  WindowPlacement(GtkWindow* window, GtkWidget* content, ContentSizes wanted, bool resizable, bool centred,
                  std::function<int()> menu_height);
  WindowPlacement(const WindowPlacement&) = delete;
  WindowPlacement& operator=(const WindowPlacement&) = delete;
  WindowPlacement(WindowPlacement&&) = delete;
  WindowPlacement& operator=(WindowPlacement&&) = delete;
  ~WindowPlacement() = default;

  // Fits the sizes to the primary work area and, when asked, centres the frame there; called
  // before the window shows. The frame is the window manager's and unknown until the window is
  // mapped; then the sizes are fitted again with its borders.
  void place_before_showing();
  // The content size the window asks for, after fitting.
  [[nodiscard]] Size inner_size() const { return fitted_.inner; }

 private:
  static gboolean on_map(GtkWidget* widget, GdkEvent* event, gpointer self) noexcept;
  static gboolean on_configure(GtkWidget* widget, GdkEvent* event, gpointer self) noexcept;

  void centre_frame();
  // Asks for the wanted sizes, or less where the work area leaves less room once the menu bar
  // and the frame's borders are taken off.
  void fit_into(const GdkRectangle& work_area, Size borders);
  void fit_to_frame_and_centre();
  [[nodiscard]] bool outside_work_area() const;
  // The work area of the monitor the window is on; empty where the screen tells none.
  [[nodiscard]] GdkRectangle monitor_work_area() const;
  // The frame's borders around the window, once a window manager has drawn them.
  [[nodiscard]] Size frame_borders() const;

  GtkWindow* window_;
  GtkWidget* content_;
  ContentSizes wanted_;
  ContentSizes fitted_;
  bool resizable_;
  bool centred_;
  std::function<int()> menu_height_;
  bool on_screen_ = false;
  std::optional<SignalConnection> map_connection_;
  SignalConnection configure_connection_;
};

}  // namespace ivro::shell::gtk
