// The program's own page and the page bridge: served only where it belongs, and every call
// classed by the window and the engine's source, never by the message.
#include <gtest/gtest.h>

#include "binding_fixture.hpp"

namespace ivro::testing {
namespace {

using shell::OriginClass;

TEST_F(BindingTest, APageWindowServesTheProgramPageAndNothingElse) {
  FakeWebView& view = open_view(true);
  EXPECT_EQ(view.filters, std::vector<std::string>{"ivro://localhost/*"});
  const auto page = view.request("ivro://localhost/index.html?tema=oscuro#arriba");
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->headers, "Content-Type: text/html");
  EXPECT_EQ(page->body, "<h1>IVRO</h1>");
  // Another host that only starts like the program's origin is not it.
  EXPECT_FALSE(view.request("ivro://localhost.example/index.html").has_value());
  EXPECT_FALSE(view.request("https://ivro.example:8443/index.html").has_value());
}

TEST_F(BindingTest, TheServerWindowNeverServesTheProgramPage) {
  FakeWebView& view = open_server_window();
  EXPECT_TRUE(view.filters.empty());
  EXPECT_FALSE(view.request("ivro://localhost/index.html").has_value());
}

struct CallCase {
  const char* name;
  bool page_window;
  const char* source;
  OriginClass expected;
};

class BridgeCallTest : public BindingTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(BridgeCallTest, IsClassedByTheWindowAndTheEnginesSourceAndAnsweredByNumber) {
  const CallCase& call = GetParam();
  FakeWebView& view = open_view(call.page_window);
  view.emit_message(call.source, R"(7:{"command":"get_server","args":{}})");
  // The call runs after the engine's handler returned, from the message loop.
  EXPECT_TRUE(events_.messages.empty());
  ASSERT_TRUE(pump_until([this] { return !events_.messages.empty(); }));
  EXPECT_EQ(events_.messages[0].origin, call.expected);
  EXPECT_EQ(events_.messages[0].text, R"({"command":"get_server","args":{}})");
  EXPECT_EQ(view.posted_json, std::vector<std::string>{R"({"id":7,"reply":{"ok":true,"value":"hecho"}})"});
}

INSTANTIATE_TEST_SUITE_P(
    Sources, BridgeCallTest,
    ::testing::Values(
        CallCase{"program_page_in_a_page_window", true, "ivro://localhost/index.html", OriginClass::local},
        CallCase{"server_in_a_page_window", true, "https://ivro.example:8443/", OriginClass::remote},
        CallCase{"look_alike_host_in_a_page_window", true, "ivro://localhost.example/", OriginClass::remote},
        CallCase{"program_page_in_the_server_window", false, "ivro://localhost/index.html", OriginClass::remote},
        CallCase{"server_in_the_server_window", false, "https://ivro.example:8443/", OriginClass::remote},
        CallCase{"failure_page_in_the_server_window", false, "about:blank", OriginClass::remote}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BindingTest, MessagesWithoutACallNumberReachNothing) {
  FakeWebView& view = open_view(true);
  for (const char* text :
       {R"({"command":"get_server"})", R"(:{"command":"get_server"})", R"(1234567890123456:{"command":"get_server"})",
        R"(-1:{"command":"get_server"})", R"(x1:{"command":"get_server"})", ""}) {
    view.emit_message("ivro://localhost/index.html", text);
  }
  // A good call after them shows when they have all been through.
  view.emit_message("ivro://localhost/index.html", R"(2:{"command":"get_server"})");
  ASSERT_TRUE(pump_until([this] { return !events_.messages.empty(); }));
  EXPECT_EQ(events_.messages.size(), 1U);
  EXPECT_EQ(view.posted_json, std::vector<std::string>{R"({"id":2,"reply":{"ok":true,"value":"hecho"}})"});
}

}  // namespace
}  // namespace ivro::testing
