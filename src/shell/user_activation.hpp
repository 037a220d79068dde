#pragma once

#include <chrono>
#include <optional>
#include <utility>

namespace ivro::shell {

// What a page may do once on the strength of one action of the user's in its window (a click,
// a key), and only soon after it, as the web's transient activation: one click cannot start a
// hundred browsers or twenty print dialogs, and a page that waits for the user's next key gets
// one thing for it, not a standing licence. Each thing a page may do this way keeps an
// activation of its own.
class UserActivation {
 public:
  using Clock = std::chrono::steady_clock;
  // As long as the web leaves a page to act on a click: long enough for a handler that asks
  // its server first, too short for a page that sits waiting.
  static constexpr Clock::duration default_lifetime = std::chrono::seconds(5);

  explicit UserActivation(Clock::duration lifetime = default_lifetime) : lifetime_(lifetime) {}

  // The user pressed a key or a button in the window.
  void user_acted(Clock::time_point at = Clock::now()) { acted_at_ = at; }
  // Whether the latest action is unspent and recent; it is spent by this.
  [[nodiscard]] bool take(Clock::time_point now = Clock::now()) {
    const std::optional<Clock::time_point> at = std::exchange(acted_at_, std::nullopt);
    return at && now >= *at && now - *at <= lifetime_;
  }

 private:
  Clock::duration lifetime_;
  std::optional<Clock::time_point> acted_at_;
};

}  // namespace ivro::shell
