#include "shell/window_fit.hpp"

#include <algorithm>

namespace ivro::shell {
namespace {

Size within(Size size, Size room) {
  return {.width = std::clamp(size.width, 0, std::max(room.width, 0)),
          .height = std::clamp(size.height, 0, std::max(room.height, 0))};
}

}  // namespace

ContentSizes fit_content(ContentSizes wanted, Size room) {
  return {.inner = within(wanted.inner, room), .min_inner = within(wanted.min_inner, room)};
}

}  // namespace ivro::shell
