#include "shell/gtk/png_image.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "shell/gtk/gobject_ptr.hpp"

namespace ivro::shell::gtk {
namespace {

constexpr std::size_t bytes_per_pixel = 4;
constexpr std::array<unsigned char, 8> png_signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t read_big_endian_32(std::span<const unsigned char> bytes) {
  return (std::uint32_t{bytes[0]} << 24U) | (std::uint32_t{bytes[1]} << 16U) | (std::uint32_t{bytes[2]} << 8U) |
         std::uint32_t{bytes[3]};
}

// The decoder hands back whatever rows arrived when the data stops short, so a picture is
// only taken when every chunk up to the end marker is there.
bool reaches_end_marker(std::span<const unsigned char> png) {
  if (png.size() < png_signature.size() || !std::ranges::equal(png.first(png_signature.size()), png_signature)) {
    return false;
  }
  constexpr std::size_t chunk_frame = 12;  // length, type, checksum
  std::size_t at = png_signature.size();
  while (png.size() - at >= chunk_frame) {
    const std::uint32_t length = read_big_endian_32(png.subspan(at, 4));
    if (length > png.size() - at - chunk_frame) return false;
    const auto type = png.subspan(at + 4, 4);
    if (std::ranges::equal(type, std::string_view("IEND"))) return true;
    at += chunk_frame + length;
  }
  return false;
}

// The loader keeps its result only while it lives; the caller gets a reference of its own,
// always with an alpha channel.
GObjectPtr<GdkPixbuf> load_pixbuf(std::span<const unsigned char> png) {
  GError* raw_error = nullptr;
  auto loader = adopt_ref(gdk_pixbuf_loader_new_with_type("png", &raw_error));
  GErrorPtr error(raw_error);
  if (!loader) return nullptr;
  const bool written = gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), nullptr) != FALSE;
  // Closing is needed even after a failed write; it reports data the decoder refused.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr) != FALSE;
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!written || !closed || pixbuf == nullptr) return nullptr;
  return adopt_ref(gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0));
}

}  // namespace

std::optional<Image> decode_png(std::span<const unsigned char> png) {
  if (!reaches_end_marker(png)) return std::nullopt;
  auto pixbuf = load_pixbuf(png);
  if (!pixbuf || gdk_pixbuf_get_colorspace(pixbuf.get()) != GDK_COLORSPACE_RGB ||
      gdk_pixbuf_get_bits_per_sample(pixbuf.get()) != 8 || gdk_pixbuf_get_n_channels(pixbuf.get()) != 4) {
    return std::nullopt;
  }
  const int width = gdk_pixbuf_get_width(pixbuf.get());
  const int height = gdk_pixbuf_get_height(pixbuf.get());
  const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  if (width <= 0 || height <= 0 || stride <= 0) return std::nullopt;

  Image image{.width = static_cast<std::uint32_t>(width), .height = static_cast<std::uint32_t>(height), .rgba = {}};
  const std::size_t row_bytes = std::size_t{image.width} * bytes_per_pixel;
  image.rgba.resize(row_bytes * image.height);
  // Rows are padded to the stride, except perhaps the last one; only the pixels are copied.
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf.get());
  for (std::size_t row = 0; row < image.height; ++row) {
    std::copy_n(pixels + row * static_cast<std::size_t>(stride), row_bytes,
                image.rgba.begin() + static_cast<std::ptrdiff_t>(row * row_bytes));
  }
  return image;
}

}  // namespace ivro::shell::gtk
