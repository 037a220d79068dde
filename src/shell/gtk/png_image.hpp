#pragma once

#include <optional>
#include <span>

#include "shell/app_context.hpp"

namespace ivro::shell::gtk {

// Decodes a PNG into non-premultiplied RGBA rows, top row first; a picture without alpha
// comes out opaque. Nothing for bytes that are not a complete PNG. Safe on any thread.
[[nodiscard]] std::optional<Image> decode_png(std::span<const unsigned char> png);

}  // namespace ivro::shell::gtk
