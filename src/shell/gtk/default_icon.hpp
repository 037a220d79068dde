#pragma once

#include "shell/app_context.hpp"

namespace ivro::shell::gtk {

// Makes the image the icon of every window that does not set its own. An image whose byte
// count does not match its size is left out.
void set_default_window_icon(const Image& icon);

}  // namespace ivro::shell::gtk
