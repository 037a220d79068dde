/*
 * Integer arithmetic for sizing and placing windows, with no state and no calls to the system.
 * Width and height go through the same rule separately.
 */
#include "shell/window_fit.hpp"

#include <algorithm>

namespace ivro::shell {
namespace {

// A negative room counts as zero, because std::clamp needs an upper bound no lower than its lower
// one.
Size within(Size size, Size room) {
  return {.width = std::clamp(size.width, 0, std::max(room.width, 0)),
          .height = std::clamp(size.height, 0, std::max(room.height, 0))};
}

}  // namespace

Point centred_on(Size frame, Area around, Area within) {
  const auto place = [](int size, int around_start, int around_size, int within_start, int within_size) {
    // In an area from 0 to 1000, a 300 frame lands at 350; a 1200 frame gives -100, then -200,
    // then 0.
    const int centred = around_start + (around_size - size) / 2;
    // Right or down edge first, so that the top-left corner wins when both cannot hold.
    return std::max(std::min(centred, within_start + within_size - size), within_start);
  };
  return {.x = place(frame.width, around.x, around.width, within.x, within.width),
          .y = place(frame.height, around.y, around.height, within.y, within.height)};
}

ContentSizes fit_content(ContentSizes wanted, Size room) {
  return {.inner = within(wanted.inner, room), .min_inner = within(wanted.min_inner, room)};
}

}  // namespace ivro::shell
