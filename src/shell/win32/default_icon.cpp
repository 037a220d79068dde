/*
 * Converts between Windows icons and RGBA pictures in both directions. Loading goes from a
 * resource to an icon, to its colour and mask bitmaps, to blue-first bytes and at last to RGBA;
 * creating goes from RGBA to a blue-first bitmap and from there to an icon. The handles needed on
 * the way sit in owners as soon as they arrive, so an early return releases them. A failing step
 * yields an empty result, never a partial picture.
 */
#include "shell/win32/default_icon.hpp"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "shell/load_default_icon.hpp"

namespace ivro::shell::win32 {
namespace {

struct IconRelease {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
struct BitmapRelease {
  void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};
// A context from GetDC is given back rather than deleted, and the null window matches the
// GetDC(nullptr) calls that obtained it.
struct ScreenDcRelease {
  void operator()(HDC dc) const { ReleaseDC(nullptr, dc); }
};
using IconPtr = std::unique_ptr<std::remove_pointer_t<HICON>, IconRelease>;
using BitmapPtr = std::unique_ptr<std::remove_pointer_t<HBITMAP>, BitmapRelease>;
using ScreenDcPtr = std::unique_ptr<std::remove_pointer_t<HDC>, ScreenDcRelease>;

// The bitmap's pixels as 32-bit blue, green, red, reserved quads, top row first; nothing when
// the bitmap is not exactly `size` or cannot be read in full.
std::optional<std::vector<std::uint8_t>> read_bgra(HDC dc, HBITMAP bitmap, IconSize size) {
  BITMAP shape{};
  // GetObjectW returns the number of bytes it filled in, so anything but the whole structure means
  // that `shape` cannot be relied on.
  if (GetObjectW(bitmap, sizeof(shape), &shape) != sizeof(shape) || shape.bmWidth != size.width ||
      shape.bmHeight != size.height) {
    return std::nullopt;
  }
  // This describes the wanted output, not the bitmap's own format. GetDIBits converts to it, so
  // the one-bit mask also comes out as quads and can be walked with the same offsets as the
  // colours.
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(format.bmiHeader);
  format.bmiHeader.biWidth = size.width;
  format.bmiHeader.biHeight = -size.height;  // negative: top row first
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  // Four bytes a pixel leave no padding at the end of a row: 32 by 32 takes 4096 bytes, and pixel
  // (x, y) starts at (y * width + x) * 4.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4);
  const int rows = GetDIBits(dc, bitmap, 0, static_cast<UINT>(size.height), pixels.data(), &format, DIB_RGB_COLORS);
  if (rows != size.height) return std::nullopt;
  return pixels;
}

}  // namespace

// Each metric falls back on its own, so 48 and 0 give 48 by 32.
IconSize standard_icon_size(int metric_width, int metric_height) {
  constexpr int fallback = 32;
  return {metric_width > 0 ? metric_width : fallback, metric_height > 0 ? metric_height : fallback};
}

std::optional<Image> load_icon_image(HMODULE module, int id, IconSize size) {
  const IconPtr icon(static_cast<HICON>(
      LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, size.width, size.height, LR_DEFAULTCOLOR)));
  if (!icon) return std::nullopt;
  ICONINFO parts{};
  if (GetIconInfo(icon.get(), &parts) == 0) return std::nullopt;
  // GetIconInfo hands over new bitmaps that the caller must delete, so both get owners before any
  // check can return.
  const BitmapPtr colour(parts.hbmColor);
  const BitmapPtr mask(parts.hbmMask);
  const ScreenDcPtr dc(GetDC(nullptr));
  if (!colour || !mask || !dc) return std::nullopt;

  auto pixels = read_bgra(dc.get(), colour.get(), size);
  if (!pixels) return std::nullopt;
  bool has_alpha = false;
  // Looks at the fourth byte of each quad and stops at the first that is not 0: one such pixel is
  // enough to keep the image's own alpha and leave the mask unread.
  for (std::size_t at = 3; at < pixels->size() && !has_alpha; at += 4) has_alpha = (*pixels)[at] != 0;
  std::optional<std::vector<std::uint8_t>> mask_pixels;
  if (!has_alpha) {
    // The mask is white where the icon is transparent.
    mask_pixels = read_bgra(dc.get(), mask.get(), size);
    if (!mask_pixels) return std::nullopt;
  }

  Image image{static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height), std::move(*pixels)};
  // Swaps blue and red in place. A quad 10, 20, 30, 0 becomes 30, 20, 10, and when the mask is in
  // use its byte decides the alpha: 255 there gives 0, and 0 there gives 255.
  for (std::size_t at = 0; at < image.rgba.size(); at += 4) {
    std::swap(image.rgba[at], image.rgba[at + 2]);
    if (mask_pixels) image.rgba[at + 3] = (*mask_pixels)[at] != 0 ? 0 : 255;
  }
  return image;
}

HICON create_icon(const Image& image) {
  const std::size_t pixel_count = std::size_t{image.width} * image.height;
  // The copy loop trusts this check: it reads and writes four bytes a pixel, so a 2 by 2 picture
  // must bring exactly 16.
  if (image.width == 0 || image.height == 0 || image.rgba.size() != pixel_count * 4) return nullptr;
  BITMAPV5HEADER format{};
  format.bV5Size = sizeof(format);
  format.bV5Width = static_cast<LONG>(image.width);
  format.bV5Height = -static_cast<LONG>(image.height);  // top row first
  format.bV5Planes = 1;
  format.bV5BitCount = 32;
  format.bV5Compression = BI_BITFIELDS;
  // The masks apply to a little-endian 32-bit value, so the bytes lie in memory as blue, green,
  // red, alpha, the order in which the loop below writes them.
  format.bV5RedMask = 0x00FF0000;
  format.bV5GreenMask = 0x0000FF00;
  format.bV5BlueMask = 0x000000FF;
  format.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  const ScreenDcPtr dc(GetDC(nullptr));
  const BitmapPtr colour(
      CreateDIBSection(dc.get(), reinterpret_cast<BITMAPINFO*>(&format), DIB_RGB_COLORS, &bits, nullptr, 0));
  // Transparency comes from the alpha channel; the mask only has to be there.
  const BitmapPtr mask(CreateBitmap(static_cast<int>(image.width), static_cast<int>(image.height), 1, 1, nullptr));
  if (!colour || !mask || bits == nullptr) return nullptr;
  // The memory belongs to the bitmap section and goes away with `colour`; it is not freed
  // separately.
  auto* out = static_cast<std::uint8_t*>(bits);
  for (std::size_t at = 0; at < image.rgba.size(); at += 4) {
    out[at] = image.rgba[at + 2];
    out[at + 1] = image.rgba[at + 1];
    out[at + 2] = image.rgba[at];
    out[at + 3] = image.rgba[at + 3];
  }
  ICONINFO parts{.fIcon = TRUE, .xHotspot = 0, .yHotspot = 0, .hbmMask = mask.get(), .hbmColor = colour.get()};
  // CreateIconIndirect copies both bitmaps, so their owners can delete them on return while the
  // icon lives on.
  return CreateIconIndirect(&parts);
}

}  // namespace ivro::shell::win32

namespace ivro::shell {

// GetModuleHandleW(nullptr) names the running executable and takes no reference, so there is no
// module handle to release.
std::optional<Image> load_default_icon() {
  const auto size = win32::standard_icon_size(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
  return win32::load_icon_image(GetModuleHandleW(nullptr), win32::app_icon_resource, size);
}

}  // namespace ivro::shell
