#include "shell/download_budget.hpp"

#include <chrono>

#include <gtest/gtest.h>

namespace ivro::shell {
namespace {

using std::chrono::seconds;

const UserActivation::Clock::time_point start{seconds(1000)};

// The page at load hands out one file; the two hundred more it starts on its own wait for the
// user's word.
TEST(DownloadBudget, OneAutomaticDownloadThenTheUserIsAsked) {
  DownloadBudget budget;
  EXPECT_EQ(budget.verdict(start), DownloadVerdict::start);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(budget.verdict(start), DownloadVerdict::ask) << i;
}

TEST(DownloadBudget, TheAnswerStandsForTheSessionAndAReloadGetsItsOneDownloadAgain) {
  for (const bool allowed : {true, false}) {
    DownloadBudget budget;
    EXPECT_EQ(budget.verdict(start), DownloadVerdict::start);
    budget.answered(allowed);
    const DownloadVerdict later = allowed ? DownloadVerdict::start : DownloadVerdict::refuse;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(budget.verdict(start), later) << allowed << " " << i;
    budget.page_opened();
    EXPECT_EQ(budget.verdict(start), DownloadVerdict::start) << allowed;
    EXPECT_EQ(budget.verdict(start), later) << allowed;
  }
}

// Each click on a link downloads its file, whatever the answer about the page's own downloads,
// and only one: the page cannot hang a flood on one click.
TEST(DownloadBudget, EachUserActionStartsOneDownload) {
  DownloadBudget budget;
  EXPECT_EQ(budget.verdict(start), DownloadVerdict::start);
  budget.answered(false);
  for (int click = 0; click < 3; ++click) {
    budget.user_acted(start + seconds(click));
    EXPECT_EQ(budget.verdict(start + seconds(click) + seconds(20)), DownloadVerdict::start) << "a slow server";
    EXPECT_EQ(budget.verdict(start + seconds(click) + seconds(20)), DownloadVerdict::refuse);
  }
  budget.user_acted(start);
  EXPECT_EQ(budget.verdict(start + DownloadBudget::action_lifetime + seconds(1)), DownloadVerdict::refuse)
      << "a click long past is no longer the user's";
}

// Reloads the page asked for do not cost the page the question: after its automatic one, the
// user is asked as before.
TEST(DownloadBudget, AReloadDoesNotAddUp) {
  DownloadBudget budget;
  budget.page_opened();
  budget.page_opened();
  EXPECT_EQ(budget.verdict(start), DownloadVerdict::start);
  EXPECT_EQ(budget.verdict(start), DownloadVerdict::ask);
}

}  // namespace
}  // namespace ivro::shell
