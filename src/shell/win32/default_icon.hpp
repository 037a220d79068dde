#pragma once

#include <windows.h>

#include <optional>

#include "shell/app_context.hpp"

namespace ivro::shell::win32 {

// The id of the program's icon group among the executable's resources.
inline constexpr int app_icon_resource = 32512;

struct IconSize {
  int width = 0;
  int height = 0;
};

// The size of a standard icon from the system metrics SM_CXICON and SM_CYICON as given; a
// metric that is 0 or less stands for 32.
[[nodiscard]] IconSize standard_icon_size(int metric_width, int metric_height);

// Icon resource `id` of `module` at exactly `size`, as Windows picks and scales it from the
// group, read back as RGBA rows top row first. When no pixel of the colour image has any
// alpha, the transparency comes from the icon's mask. Nothing when the resource is missing
// or its pixels cannot be read in full.
[[nodiscard]] std::optional<Image> load_icon_image(HMODULE module, int id, IconSize size);

// A window icon made from the picture, as the windows that set no icon of their own show it;
// null when Windows refuses it. The caller destroys it.
[[nodiscard]] HICON create_icon(const Image& image);

}  // namespace ivro::shell::win32
