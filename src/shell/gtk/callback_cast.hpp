#pragma once

#include <glib-object.h>

namespace ivro::shell::gtk {

// GObject stores every handler as a GCallback and calls it with the signal's own signature.
template <typename Function>
[[nodiscard]] GCallback as_callback(Function* function) noexcept {
  return reinterpret_cast<GCallback>(function);
}

}  // namespace ivro::shell::gtk
