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

// The sizes brought within `room`, the content area that the screen's work area leaves once
// the window's own parts (frame, menu bar) are taken off. A size that fits stays as it is; a
// window never asks for more than the screen can show.
[[nodiscard]] ContentSizes fit_content(ContentSizes wanted, Size room);

}  // namespace ivro::shell
