/*
 * Limits how many notifications are shown and escapes their text.
 */
#include "shell/notification_rule.hpp"

namespace ivro::shell {

bool NotificationRate::take(Clock::time_point now) {
  constexpr auto minute = std::chrono::minutes(1);
  while (!shown_.empty() && now - shown_.front() >= minute) shown_.pop_front();
  // After notifications at 0, 10 and 20 s, one at 59 s is refused; at 60 s the first has expired.
  // Refusals are not recorded, so they never lengthen the wait.
  if (shown_.size() >= per_minute) return false;
  shown_.push_back(now);
  return true;
}

std::string notification_body(std::string_view text) {
  std::string body;
  body.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        body += "&amp;";
        break;
      case '<':
        body += "&lt;";
        break;
      case '>':
        body += "&gt;";
        break;
      default:
        body += c;
    }
  }
  return body;
}

}  // namespace ivro::shell
