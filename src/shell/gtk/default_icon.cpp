#include "shell/gtk/default_icon.hpp"

#include <gtk/gtk.h>

#include "embedded/icon.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/png_image.hpp"
#include "shell/load_default_icon.hpp"

namespace ivro::shell::gtk {

void set_default_window_icon(const Image& icon) {
  constexpr std::size_t bytes_per_pixel = 4;
  const std::size_t row_bytes = std::size_t{icon.width} * bytes_per_pixel;
  if (icon.width == 0 || icon.height == 0 || icon.rgba.size() != row_bytes * icon.height) return;

  GBytesPtr pixels(g_bytes_new(icon.rgba.data(), icon.rgba.size()));
  auto pixbuf =
      adopt_ref(gdk_pixbuf_new_from_bytes(pixels.get(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                          static_cast<int>(icon.height), static_cast<int>(row_bytes)));
  gtk_window_set_default_icon(pixbuf.get());
}

}  // namespace ivro::shell::gtk

namespace ivro::shell {

// One picture at the artwork's largest size: window managers scale it to whatever they show,
// which keeps the most detail.
std::optional<Image> load_default_icon() { return gtk::decode_png(embedded::icon_png()); }

}  // namespace ivro::shell
