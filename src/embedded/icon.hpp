#pragma once

#include <span>

namespace ivro::embedded {

// The program's icon as a 256 × 256 RGBA PNG, compiled into this executable by the build.
[[nodiscard]] std::span<const unsigned char> icon_png();

}  // namespace ivro::embedded
