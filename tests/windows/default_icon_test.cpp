// The default window icon read back through Windows: the program's own icon group, and test
// icons whose every pixel is known (see make_test_icons.py, whose functions are repeated here).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "shell/load_default_icon.hpp"
#include "shell/win32/default_icon.hpp"

namespace ivro::shell::win32 {
namespace {

constexpr int pattern_icon = 101;
constexpr int no_alpha_icon = 102;
// Must stay unused among this module's resources, since MissingResourceIsNoIcon expects loading it
// to fail.
constexpr int missing_icon = 4242;

struct Rgba {
  std::uint8_t red, green, blue, alpha;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// Red grows from left to right and green from top to bottom, so a flipped or shifted image shows
// up; blue tells the 32-pixel image from the larger one. Alpha cycles along the diagonals. At size
// 32, pixel (1, 2) has red 255 / 31 = 8, green 510 / 31 = 16, blue 0x40 and, as 3 % 3 is 0, alpha
// 255. The size must be above 1, or the division is by zero.
Rgba pattern_pixel(int size, int x, int y) {
  constexpr std::uint8_t alphas[] = {255, 128, 0};
  return {static_cast<std::uint8_t>(x * 255 / (size - 1)), static_cast<std::uint8_t>(y * 255 / (size - 1)),
          static_cast<std::uint8_t>(size == 32 ? 0x40 : 0xC0), alphas[(x + y) % 3]};
}

// Leaves columns 8 to 31 of rows 0 to 23 opaque. The area is lopsided both ways, so a mask read
// upside down or mirrored does not match.
bool mask_transparent(int x, int y) { return x < 8 || y >= 24; }

// Rows lie top first without padding, four bytes a pixel: at width 32, pixel (1, 2) starts at byte
// (2 * 32 + 1) * 4 = 260. The position must be inside the image, as the indexing is unchecked.
Rgba pixel_at(const Image& image, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 4;
  return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

// A null name gives the module of the running executable, so the icons must be linked into this
// test.
HMODULE self() { return GetModuleHandleW(nullptr); }

struct MetricCase {
  int width;
  int height;
  IconSize expected;
};

TEST(StandardIconSize, TakesTheMetricsAndReplacesWhatIsNotPositiveBy32) {
  // Width and height are replaced independently: -1 x 48 becomes 32 x 48, and 40 x 0 becomes 40 x
  // 32.
  const MetricCase cases[] = {{32, 32, {32, 32}}, {48, 48, {48, 48}}, {0, 0, {32, 32}},
                              {-1, 48, {32, 48}}, {40, 0, {40, 32}},  {256, 256, {256, 256}}};
  for (const auto& entry : cases) {
    const IconSize size = standard_icon_size(entry.width, entry.height);
    EXPECT_EQ(size.width, entry.expected.width) << entry.width << " x " << entry.height;
    EXPECT_EQ(size.height, entry.expected.height) << entry.width << " x " << entry.height;
  }
}

TEST(LoadIconImage, ReadsEveryPixelOfTheImageOfThatSizeTopRowFirst) {
  for (const int size : {32, 48}) {
    SCOPED_TRACE(size);
    auto image = load_icon_image(self(), pattern_icon, {size, size});
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, static_cast<std::uint32_t>(size));
    ASSERT_EQ(image->height, static_cast<std::uint32_t>(size));
    ASSERT_EQ(image->rgba.size(), static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    int mismatches = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const Rgba want = pattern_pixel(size, x, y);
        const Rgba got = pixel_at(*image, x, y);
        // A fully transparent pixel has no colour to keep.
        const bool same = want.alpha == 0 ? got.alpha == 0 : got == want;
        // Every differing pixel is counted, but just the first five of each size are described, so
        // a wholly wrong image does not flood the output.
        if (!same && ++mismatches <= 5) {
          ADD_FAILURE() << "pixel " << x << "," << y << ": got " << int{got.red} << " " << int{got.green} << " "
                        << int{got.blue} << " " << int{got.alpha} << ", want " << int{want.red} << " "
                        << int{want.green} << " " << int{want.blue} << " " << int{want.alpha};
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(LoadIconImage, TakesTheTransparencyFromTheMaskWhenNoPixelHasAlpha) {
  auto image = load_icon_image(self(), no_alpha_icon, {32, 32});
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->rgba.size(), 32u * 32u * 4u);
  int mismatches = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const Rgba got = pixel_at(*image, x, y);
      // For a masked pixel the expected colour is copied from the actual one, so alpha alone is
      // compared. Elsewhere the colour must match exactly: pixel (10, 3) wants red 80, green 24,
      // blue 0x80 and alpha 255. The largest product, 31 * 8 = 248, still fits a byte.
      const Rgba want = mask_transparent(x, y)
                            ? Rgba{got.red, got.green, got.blue, 0}
                            : Rgba{static_cast<std::uint8_t>(x * 8), static_cast<std::uint8_t>(y * 8), 0x80, 255};
      if (got != want && ++mismatches <= 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << ": alpha " << int{got.alpha} << ", red " << int{got.red};
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(LoadIconImage, MissingResourceIsNoIcon) {
  EXPECT_FALSE(load_icon_image(self(), missing_icon, {32, 32}).has_value());
}

// The program's icon group, compiled into this test as into the program.
TEST(LoadIconImage, ProgramIconAtTheStandardSizesHasTransparentCornersAndAnOpaqueMiddle) {
  // Each size is requested separately, so a size that cannot be loaded is named by the trace.
  for (const int size : {16, 32, 48, 256}) {
    SCOPED_TRACE(size);
    auto image = load_icon_image(self(), app_icon_resource, {size, size});
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->rgba.size(), static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    EXPECT_EQ(pixel_at(*image, 0, 0).alpha, 0);
    EXPECT_EQ(pixel_at(*image, size - 1, size - 1).alpha, 0);
    EXPECT_EQ(pixel_at(*image, size / 2, size / 2).alpha, 255);
  }
}

TEST(LoadDefaultIcon, IsTheProgramIconAtTheSystemIconSize) {
  // GetSystemMetrics gives 0 when it fails, which standard_icon_size turns into 32, so the
  // expected size is usable even then.
  const IconSize size = standard_icon_size(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
  auto icon = load_default_icon();
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->width, static_cast<std::uint32_t>(size.width));
  EXPECT_EQ(icon->height, static_cast<std::uint32_t>(size.height));
  // Loading the program's icon directly at the same size and comparing all bytes shows that the
  // default icon comes from that resource, which matching dimensions alone would not.
  auto same = load_icon_image(self(), app_icon_resource, size);
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(icon->rgba, same->rgba);
}

}  // namespace
}  // namespace ivro::shell::win32
