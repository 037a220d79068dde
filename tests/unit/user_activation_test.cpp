#include "shell/user_activation.hpp"

#include <chrono>

#include <gtest/gtest.h>

namespace ivro::shell {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

const UserActivation::Clock::time_point start{seconds(1000)};

// One click may be spent once, however many times the page asks in its handler; the next
// click may be spent again.
TEST(UserActivation, OneUsePerUserAction) {
  UserActivation activation;
  EXPECT_FALSE(activation.take(start)) << "nothing before the user acts";
  activation.user_acted(start);
  EXPECT_TRUE(activation.take(start + milliseconds(10)));
  EXPECT_FALSE(activation.take(start + milliseconds(11)));
  activation.user_acted(start + seconds(1));
  activation.user_acted(start + seconds(2));
  EXPECT_TRUE(activation.take(start + seconds(2)));
  EXPECT_FALSE(activation.take(start + seconds(2)));
}

// A page that waits for the user's action to pass gets nothing for it.
TEST(UserActivation, AnActionIsGoodOnlyForAShortWhile) {
  const struct {
    const char* what;
    UserActivation::Clock::duration lifetime;
    UserActivation::Clock::duration later;
    bool spent;
  } cases[] = {
      {"at once", UserActivation::default_lifetime, milliseconds(0), true},
      {"at the end of its life", UserActivation::default_lifetime, UserActivation::default_lifetime, true},
      {"just after it", UserActivation::default_lifetime, UserActivation::default_lifetime + milliseconds(1), false},
      {"a minute later", UserActivation::default_lifetime, seconds(60), false},
      {"a minute later with a long life", std::chrono::minutes(2), seconds(60), true},
      {"before the action, by a clock that went back", UserActivation::default_lifetime, -milliseconds(1), false},
  };
  for (const auto& test : cases) {
    UserActivation activation(test.lifetime);
    activation.user_acted(start);
    EXPECT_EQ(activation.take(start + test.later), test.spent) << test.what;
    EXPECT_FALSE(activation.take(start + test.later)) << test.what << ": spent or dropped either way";
  }
}

}  // namespace
}  // namespace ivro::shell
