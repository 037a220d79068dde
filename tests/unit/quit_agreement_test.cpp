#include "shell/quit_agreement.hpp"

#include <gtest/gtest.h>

namespace ivro::shell {
namespace {

TEST(QuitAgreement, EndsOnceTheLastWindowAgreesAndOnlyThen) {
  QuitAgreement agreement;
  int ended = 0;
  const auto answer = agreement.ask(3, [&ended] { ++ended; });
  answer(true);
  answer(true);
  EXPECT_EQ(ended, 0);
  answer(true);
  EXPECT_EQ(ended, 1);
  answer(true);
  EXPECT_EQ(ended, 1) << "a late answer ends nothing twice";
}

TEST(QuitAgreement, WithNoWindowToAskEndsAtOnce) {
  QuitAgreement agreement;
  int ended = 0;
  (void)agreement.ask(0, [&ended] { ++ended; });
  EXPECT_EQ(ended, 1);
}

// One "stay" keeps the program whatever the other pages say; the next "Salir" asks again, and
// what the pages said to the first one no longer counts, so a window that never answered it
// cannot keep the user from quitting.
TEST(QuitAgreement, OneRefusalKeepsTheProgramAndTheNextQuitAsksAfresh) {
  QuitAgreement agreement;
  int ended = 0;
  const auto first = agreement.ask(3, [&ended] { ++ended; });
  first(false);
  first(true);
  first(true);
  EXPECT_EQ(ended, 0);

  const auto stuck = agreement.ask(2, [&ended] { ++ended; });
  stuck(true);  // the other window never answers
  const auto again = agreement.ask(2, [&ended] { ++ended; });
  stuck(true);
  first(true);
  EXPECT_EQ(ended, 0) << "answers to earlier rounds do not count";
  again(true);
  again(true);
  EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace ivro::shell
