#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace ivro::shell {

// How many of a page's notifications reach the desktop: at most a few in any minute, however
// many the page sends. Those beyond are dropped, not kept for later.
class NotificationRate {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t per_minute = 3;

  // Whether a notification sent `now` may be shown; counted when it may.
  [[nodiscard]] bool take(Clock::time_point now = Clock::now());

 private:
  // When each of the latest notifications shown was sent, oldest first.
  std::deque<Clock::time_point> shown_;
};

// The body of a page's notification as the desktop's notification service reads it: that
// service takes markup in the body (links, bold), so the page's text is written with the
// characters markup is made of escaped, and shows as the text it is. The title needs no such
// care: the service reads it as plain text.
[[nodiscard]] std::string notification_body(std::string_view text);

}  // namespace ivro::shell
