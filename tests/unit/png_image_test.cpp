#include "shell/gtk/png_image.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "embedded/icon.hpp"

namespace ivro::shell::gtk {
namespace {

struct Pixel {
  std::uint8_t r, g, b, a;
  bool operator==(const Pixel&) const = default;
};

Pixel pixel_at(const Image& image, std::uint32_t x, std::uint32_t y) {
  const std::size_t at = (std::size_t{y} * image.width + x) * 4;
  return {image.rgba.at(at), image.rgba.at(at + 1), image.rgba.at(at + 2), image.rgba.at(at + 3)};
}

// A PNG written by an independent encoder from rows of samples (3 or 4 a pixel).
std::vector<unsigned char> encode_png(const std::vector<std::uint8_t>& samples, int width, int height, bool alpha) {
  const int channels = alpha ? 4 : 3;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(samples.data(), GDK_COLORSPACE_RGB, alpha ? TRUE : FALSE, 8, width,
                                               height, width * channels, nullptr, nullptr);
  gchar* buffer = nullptr;
  gsize size = 0;
  const bool saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr) != FALSE;
  g_object_unref(pixbuf);
  std::vector<unsigned char> png;
  if (saved) png.assign(buffer, buffer + size);
  g_free(buffer);
  return png;
}

TEST(PngImageTest, TheProgramIconDecodesToItsFullSizeAndIsTheOrangeMarkOnAWhiteTile) {
  const auto icon = decode_png(embedded::icon_png());
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->width, 256U);
  EXPECT_EQ(icon->height, 256U);
  ASSERT_EQ(icon->rgba.size(), std::size_t{256} * 256 * 4);

  for (const auto& [x, y] : std::array<std::array<std::uint32_t, 2>, 4>{{{0, 0}, {255, 0}, {0, 255}, {255, 255}}}) {
    EXPECT_EQ(pixel_at(*icon, x, y).a, 0) << x << "," << y;
  }
  // The centre lies on the chevron's left stroke: opaque orange (#f95430 in the artwork).
  const Pixel centre = pixel_at(*icon, 128, 128);
  EXPECT_EQ(centre.a, 255);
  EXPECT_GT(centre.r, 220);
  EXPECT_TRUE(centre.g > 50 && centre.g < 120) << int{centre.g};
  EXPECT_LT(centre.b, 80);
  // Around the mark, the tile it stands on in the page: opaque white (#fffdf9), so the mark
  // reads on a dark dock as on a light one.
  for (const auto& [x, y] :
       std::array<std::array<std::uint32_t, 2>, 4>{{{128, 20}, {20, 128}, {235, 128}, {128, 235}}}) {
    EXPECT_EQ(pixel_at(*icon, x, y), (Pixel{0xff, 0xfd, 0xf9, 0xff})) << x << "," << y;
  }
}

TEST(PngImageTest, KeepsRowOrderAndStraightAlpha) {
  // Two rows of three: the half-transparent pixel would lose its colour if premultiplied, the
  // clear one keeps the colour stored under it.
  const std::vector<std::uint8_t> samples{
      255, 0,   0,  255, /**/ 0, 255, 0,   128, /**/ 10, 20, 30, 0,  //
      200, 100, 50, 128, /**/ 0, 0,   255, 255, /**/ 1,  2,  3,  4,  //
  };
  const auto png = encode_png(samples, 3, 2, true);
  ASSERT_FALSE(png.empty());
  const auto image = decode_png(png);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 3U);
  EXPECT_EQ(image->height, 2U);
  EXPECT_EQ(image->rgba, samples);
}

TEST(PngImageTest, APictureWithoutAlphaComesOutOpaque) {
  const std::vector<std::uint8_t> samples{
      255, 0, 0, /**/ 0,   255, 0,   /**/ 0,   0,  255,  //
      9,   8, 7, /**/ 250, 251, 252, /**/ 128, 64, 32,   //
  };
  const auto image = decode_png(encode_png(samples, 3, 2, false));
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->rgba.size(), std::size_t{3} * 2 * 4);
  for (std::size_t i = 0; i < 6; ++i) {
    const std::vector<std::uint8_t> expected{samples[i * 3], samples[i * 3 + 1], samples[i * 3 + 2], 255};
    const std::vector<std::uint8_t> got(image->rgba.begin() + static_cast<std::ptrdiff_t>(i * 4),
                                        image->rgba.begin() + static_cast<std::ptrdiff_t>(i * 4 + 4));
    EXPECT_EQ(got, expected) << "pixel " << i;
  }
}

// The bytes with the chunk of the given type and ordinal left out (chunks are length, type,
// data, checksum); unchanged when there is no such chunk.
std::vector<unsigned char> without_chunk(std::vector<unsigned char> png, std::string_view type, int ordinal) {
  std::size_t at = 8;
  int seen = 0;
  while (at + 12 <= png.size()) {
    const std::size_t length = (std::size_t{png[at]} << 24U) | (std::size_t{png[at + 1]} << 16U) |
                               (std::size_t{png[at + 2]} << 8U) | std::size_t{png[at + 3]};
    const std::string_view chunk_type(reinterpret_cast<const char*>(png.data() + at + 4), 4);
    if (chunk_type == type && seen++ == ordinal) {
      const auto start = png.begin() + static_cast<std::ptrdiff_t>(at);
      png.erase(start, start + static_cast<std::ptrdiff_t>(length + 12));
      break;
    }
    at += length + 12;
  }
  return png;
}

TEST(PngImageTest, BytesThatAreNotACompletePngGiveNothing) {
  const auto icon = embedded::icon_png();
  const std::vector<unsigned char> whole(icon.begin(), icon.end());
  std::vector<unsigned char> damaged = whole;
  damaged[damaged.size() / 2] ^= 0xFFU;  // inside the image data: its checksum no longer matches
  const std::string text = "not a picture at all";
  ASSERT_LT(without_chunk(whole, "IDAT", 1).size(), whole.size()) << "the icon's image data spans several chunks";

  const std::vector<std::pair<std::string, std::vector<unsigned char>>> cases{
      {"empty", {}},
      {"text", {text.begin(), text.end()}},
      {"signature only", {whole.begin(), whole.begin() + 8}},
      {"first half", {whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)}},
      {"damaged image data", damaged},
      {"second image data chunk left out", without_chunk(whole, "IDAT", 1)},
      {"end marker left out", without_chunk(whole, "IEND", 0)},
  };
  for (const auto& [name, bytes] : cases) EXPECT_FALSE(decode_png(bytes).has_value()) << name;
}

}  // namespace
}  // namespace ivro::shell::gtk
