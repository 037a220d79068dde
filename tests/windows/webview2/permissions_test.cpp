// What a page may ask of the user: only the stored server's own pages ask, each question is
// put after the engine's handler has returned, nothing is kept in the profile, and a page that
// asks again after every refusal stops being asked about. Its notifications show a few a minute.
#include <gtest/gtest.h>

#include "binding_fixture.hpp"
#include "shell/notification_rule.hpp"

namespace ivro::testing {
namespace {

TEST_F(BindingTest, TheServerAsksAndTheUsersAnswerIsTheEnginesForThisSessionOnly) {
  FakeWebView& view = open_server_window();
  const auto answer = view.ask_permission(COREWEBVIEW2_PERMISSION_KIND_CAMERA, "https://ivro.example:8443/llamada");
  EXPECT_TRUE(answer->deferred);
  EXPECT_TRUE(events_.questions.empty()) << "asked inside the engine's handler";
  ASSERT_TRUE(pump_until([&answer] { return answer->completed; }));
  EXPECT_EQ(events_.questions, std::vector<std::string>{"«ivro.example:8443» quiere usar la cámara."});
  EXPECT_EQ(answer->state, COREWEBVIEW2_PERMISSION_STATE_ALLOW);
  EXPECT_EQ(answer->saved_in_profile, false);
}

TEST_F(BindingTest, OnlyTheServersOwnOriginMayAsk) {
  FakeWebView& view = open_server_window();
  // A frame of another site, and the server's host on another port.
  for (const char* uri : {"https://mapas.example/embebido", "https://ivro.example:9443/"}) {
    const auto answer = view.ask_permission(COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION, uri);
    EXPECT_EQ(answer->state, COREWEBVIEW2_PERMISSION_STATE_DENY) << uri;
    EXPECT_FALSE(answer->deferred) << uri;
  }
  // Kinds the program never grants are refused without a question too.
  const auto fonts = view.ask_permission(COREWEBVIEW2_PERMISSION_KIND_LOCAL_FONTS, "https://ivro.example:8443/");
  EXPECT_EQ(fonts->state, COREWEBVIEW2_PERMISSION_STATE_DENY);
  EXPECT_TRUE(events_.questions.empty());
}

TEST_F(BindingTest, AfterThreeRefusalsThePageIsNotAskedAbout) {
  FakeWebView& view = open_server_window();
  events_.allow_permissions = false;
  for (int refusal = 0; refusal < 3; ++refusal) {
    const auto answer = view.ask_permission(COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION, "https://ivro.example:8443/");
    ASSERT_TRUE(pump_until([&answer] { return answer->completed; }));
    EXPECT_EQ(answer->state, COREWEBVIEW2_PERMISSION_STATE_DENY);
  }
  const auto fourth = view.ask_permission(COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION, "https://ivro.example:8443/");
  EXPECT_EQ(fourth->state, COREWEBVIEW2_PERMISSION_STATE_DENY);
  EXPECT_FALSE(fourth->deferred);
  EXPECT_EQ(events_.questions.size(), 3U);
}

TEST_F(BindingTest, OnlyTheServersNotificationsShowAndAFewAMinute) {
  FakeWebView& server = open_server_window();
  EXPECT_FALSE(server.notify("https://anuncios.example")) << "another origin's notification shown";
  for (std::size_t shown = 0; shown < shell::NotificationRate::per_minute; ++shown) {
    EXPECT_TRUE(server.notify("https://ivro.example:8443")) << "notification " << shown;
  }
  EXPECT_FALSE(server.notify("https://ivro.example:8443")) << "one beyond the minute's few shown";
}

TEST_F(BindingTest, ThePagesOfTheProgramAskForNothing) {
  FakeWebView& view = open_view(true);
  const auto answer = view.ask_permission(COREWEBVIEW2_PERMISSION_KIND_MICROPHONE, "ivro://localhost/index.html");
  EXPECT_EQ(answer->state, COREWEBVIEW2_PERMISSION_STATE_DENY);
  EXPECT_TRUE(events_.questions.empty());
  EXPECT_FALSE(view.notify("ivro://localhost"));
}

}  // namespace
}  // namespace ivro::testing
