#pragma once

#include "shell/window_options.hpp"

namespace ivro::shell {

// The content sizes a window asks for: the size it opens with and the least the user may
// shrink it to.
struct ContentSizes {
  Size inner;
  Size min_inner;
  friend bool operator==(const ContentSizes&, const ContentSizes&) = default;
};

// A rectangle of the screen, in logical pixels.
struct Area {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Area&, const Area&) = default;
};

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Where the top-left corner of a frame of size `frame` goes for the frame to sit in the middle
// of `around` (the work area, or the frame of the window it belongs to), moved as little as it
// takes to lie within `within`, the work area. A frame larger than the work area keeps its
// top-left corner in it, so its title bar stays reachable.
[[nodiscard]] Point centred_on(Size frame, Area around, Area within);

// The sizes brought within `room`, the content area that the screen's work area leaves once
// the window's own parts (frame, menu bar) are taken off. A size that fits stays as it is; a
// window never asks for more than the screen can show.
[[nodiscard]] ContentSizes fit_content(ContentSizes wanted, Size room);

}  // namespace ivro::shell
