// The server's window asks its page before it closes: the page's leave handler may put its
// question to the user, whose "stay" keeps the window; a page that lets go, a user who leaves
// and a page that never answers let it close.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "binding_fixture.hpp"

namespace ivro::testing {
namespace {

class PageClosingTest : public BindingTest {
 protected:
  // Asks the view whether the window may close; the answer fills in when it comes.
  void ask() {
    view_->ask_to_close([this](bool close) { answer_ = close; });
  }
  // The leave-page question the closing raised, once the window shows it.
  RecordingEvents::ShownDialog& question() {
    if (!pump_until([this] { return !events_.dialogs.empty(); })) throw std::runtime_error("no question was shown");
    EXPECT_EQ(events_.dialogs.back()->dialog.kind, shell::win32::PageDialog::Kind::leave_page);
    return *events_.dialogs.back();
  }

  std::optional<bool> answer_;
};

TEST_F(PageClosingTest, APageThatLetsGoClosesTheWindowWithoutAQuestion) {
  FakeWebView& view = open_server_window();
  ask();
  ASSERT_TRUE(pump_until([this] { return answer_.has_value(); }));
  EXPECT_TRUE(*answer_);
  EXPECT_TRUE(events_.dialogs.empty());
  // The empty page the view left for never showed.
  EXPECT_EQ(view.source(), events_.server);
}

TEST_F(PageClosingTest, StayingKeepsTheWindowAndThePageHoweverLongTheUserTakes) {
  FakeWebView& view = open_server_window();
  view.asks_before_leaving = true;
  ask();
  RecordingEvents::ShownDialog& shown = question();
  // Past the deadline for a page that never answers: the user's question has none.
  const DWORD start = GetTickCount();
  ASSERT_TRUE(pump_until([start] { return GetTickCount() - start > 4000; }));
  EXPECT_FALSE(answer_.has_value());
  shown.answer({.accepted = false, .text = {}});
  ASSERT_TRUE(pump_until([this] { return answer_.has_value(); }));
  EXPECT_FALSE(*answer_);
  EXPECT_EQ(view.source(), events_.server);
}

TEST_F(PageClosingTest, LeavingClosesTheWindow) {
  FakeWebView& view = open_server_window();
  view.asks_before_leaving = true;
  ask();
  question().answer({.accepted = true, .text = {}});
  ASSERT_TRUE(pump_until([this] { return answer_.has_value(); }));
  EXPECT_TRUE(*answer_);
}

// The close button and "Salir" asking at once: one question to the page, and the user's answer
// is the answer to both.
TEST_F(PageClosingTest, TwoAsksShareOneQuestionAndItsAnswer) {
  FakeWebView& view = open_server_window();
  view.asks_before_leaving = true;
  ask();
  std::optional<bool> second;
  view_->ask_to_close([&second](bool close) { second = close; });
  RecordingEvents::ShownDialog& shown = question();
  shown.answer({.accepted = false, .text = {}});
  ASSERT_TRUE(pump_until([this, &second] { return answer_.has_value() && second.has_value(); }));
  EXPECT_FALSE(*answer_);
  EXPECT_FALSE(*second);
  EXPECT_EQ(events_.dialogs.size(), 1U);
  EXPECT_EQ(std::ranges::count(view.navigations, std::string("about:blank")), 1);
}

TEST_F(PageClosingTest, AHungPageDoesNotKeepTheWindowOpen) {
  FakeWebView& view = open_server_window();
  view.hung = true;
  ask();
  ASSERT_TRUE(pump_until([this] { return answer_.has_value(); }));
  EXPECT_TRUE(*answer_);
  EXPECT_TRUE(events_.dialogs.empty());
}

TEST_F(PageClosingTest, TheProgramsPageIsNotAsked) {
  FakeWebView& view = open_view(true);
  view.hung = true;
  ask();
  ASSERT_TRUE(pump_until([this] { return answer_.has_value(); }));
  EXPECT_TRUE(*answer_);
  EXPECT_TRUE(view.navigations.empty());
}

}  // namespace
}  // namespace ivro::testing
