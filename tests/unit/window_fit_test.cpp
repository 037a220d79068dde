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

}  // namespace
}  // namespace ivro::shell
