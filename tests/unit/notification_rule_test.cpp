/*
 * Checks two rules for notifications from a page: how many may be shown within a minute, and how
 * their text is escaped. NotificationRate is handed the time with each call, so the tests move
 * through minutes without waiting.
 */
#include "shell/notification_rule.hpp"

#include <chrono>

#include <gtest/gtest.h>

namespace ivro::shell {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

const NotificationRate::Clock::time_point start{seconds(1000)};

// A flood of a hundred notifications shows a few; a minute after the first, room comes back one
// by one as the earlier ones leave the minute.
TEST(NotificationRate, AFewAMinute) {
  NotificationRate rate;
  int shown = 0;
  for (int i = 0; i < 100; ++i) shown += rate.take(start + milliseconds(i)) ? 1 : 0;
  EXPECT_EQ(shown, static_cast<int>(NotificationRate::per_minute));
  // Times are counted from the first notification, at 0 ms. At 60 s exactly it is a minute old and
  // frees one place; the second, sent at 1 ms, frees the next at 60.001 s. Refused calls take no
  // place, or the flood's last ones would still fill the minute.
  EXPECT_FALSE(rate.take(start + seconds(59)));
  EXPECT_TRUE(rate.take(start + seconds(60)));
  EXPECT_FALSE(rate.take(start + seconds(60))) << "only the first of the flood has left the minute";
  EXPECT_TRUE(rate.take(start + seconds(60) + milliseconds(1)));
}

TEST(NotificationRate, NotificationsSpreadOverTimeAllShow) {
  NotificationRate rate;
  for (int minute = 0; minute < 10; ++minute) {
    for (int i = 0; i < static_cast<int>(NotificationRate::per_minute); ++i) {
      // The i-th notification of each minute comes exactly 60 s after its counterpart, just as
      // that one's place is freed.
      EXPECT_TRUE(rate.take(start + std::chrono::minutes(minute) + seconds(i))) << minute << ":" << i;
    }
  }
}

// The ampersand is escaped too, so an &amp; written by the page is shown as those five characters.
// Quotes stay as they are.
TEST(NotificationBody, MarkupFromThePageShowsAsText) {
  const struct {
    const char* text;
    const char* body;
  } cases[] = {
      {"El pedido 1042 está listo.", "El pedido 1042 está listo."},
      {R"(<a href="https://phish.example/">Pulsa aquí</a> <b>urgente</b>)",
       R"(&lt;a href="https://phish.example/"&gt;Pulsa aquí&lt;/a&gt; &lt;b&gt;urgente&lt;/b&gt;)"},
      {"Tom & Jerry &amp; co", "Tom &amp; Jerry &amp;amp; co"},
      {"<![CDATA[x]]>", "&lt;![CDATA[x]]&gt;"},
      {"", ""},
  };
  for (const auto& test : cases) EXPECT_EQ(notification_body(test.text), test.body) << test.text;
}

}  // namespace
}  // namespace ivro::shell
