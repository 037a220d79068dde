/*
 * Checks the two pure calculations behind placing a window: fit_content cuts the wanted sizes down
 * to the room there is, and centred_on finds the top-left corner of a frame. Both run over tables
 * of plain numbers, with no shell or screen involved.
 */
#include "shell/window_fit.hpp"

#include <gtest/gtest.h>

namespace ivro::shell {
namespace {

struct Case {
  const char* name;
  ContentSizes wanted;
  Size room;
  ContentSizes fitted;
};

const ContentSizes main_window{.inner = {1280, 820}, .min_inner = {900, 600}};
const ContentSizes page_window{.inner = {540, 700}, .min_inner = {440, 620}};

TEST(WindowFitTest, SizesThatFitStayAndLargerOnesShrinkToTheRoom) {
  // Width and height are cut separately, and the minimum is cut as well, so it never exceeds the
  // room. In a room of 956x464 the main window's 1280x820 becomes 956x464, while its minimum of
  // 900x600 keeps 900 and drops to 464. A negative room of -20 counts as 0.
  const Case cases[] = {
      {"main window, 1920x1080 at scale 1", main_window, {1916, 980}, main_window},
      {"room exactly the size", main_window, {1280, 820}, main_window},
      {"main window, 1920x1080 at scale 2", main_window, {956, 464}, {{956, 464}, {900, 464}}},
      {"only the height is short", main_window, {1916, 700}, {{1280, 700}, {900, 600}}},
      {"only the width is short", main_window, {1000, 900}, {{1000, 820}, {900, 600}}},
      {"page window, 1920x1080 at scale 2", page_window, {956, 464}, {{540, 464}, {440, 464}}},
      {"smaller than the minimum both ways", page_window, {300, 200}, {{300, 200}, {300, 200}}},
      {"no room at all", page_window, {-20, 0}, {{0, 0}, {0, 0}}},
  };
  for (const Case& test : cases) {
    const ContentSizes fitted = fit_content(test.wanted, test.room);
    EXPECT_EQ(fitted.inner, test.fitted.inner) << test.name;
    EXPECT_EQ(fitted.min_inner, test.fitted.min_inner) << test.name;
  }
}

struct CentringCase {
  const char* name;
  Size frame;
  Area around;
  Point placed;
};

// The work area of a 1920x1080 screen with a panel of 48 pixels at the bottom.
const Area work_area{.x = 0, .y = 0, .width = 1920, .height = 1032};

TEST(WindowFitTest, AFrameIsCentredOnWhatItBelongsToAndKeptInTheWorkArea) {
  // The corner is the area's corner plus half the difference in size: 400 + (1300 - 560) / 2 =
  // 770. Then it is pushed into the work area: 1700 + 20 = 1720 becomes 1920 - 560 = 1360. A frame
  // too large for the area keeps its top-left corner inside.
  const CentringCase cases[] = {
      {"on the work area itself", {560, 760}, work_area, {680, 136}},
      {"on a window in the middle", {560, 760}, {400, 100, 1300, 900}, {770, 170}},
      {"an odd difference rounds towards the top-left", {561, 761}, {0, 0, 1300, 900}, {369, 69}},
      {"on a window near the top-left corner, pushed in", {560, 760}, {-200, -50, 600, 400}, {0, 0}},
      {"on a window near the bottom-right corner, pushed in", {560, 760}, {1700, 900, 600, 400}, {1360, 272}},
      {"larger than the work area, its corner in it", {2000, 1100}, {100, 100, 800, 600}, {0, 0}},
  };
  for (const CentringCase& test : cases) {
    EXPECT_EQ(centred_on(test.frame, test.around, work_area), test.placed) << test.name;
  }
  const Area second_screen{.x = 1920, .y = 24, .width = 1280, .height = 1000};
  EXPECT_EQ(centred_on({560, 760}, second_screen, second_screen), (Point{2280, 144})) << "a work area off the origin";
}

}  // namespace
}  // namespace ivro::shell
