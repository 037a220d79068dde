#include "shell/call_dispatch.hpp"

#include <gtest/gtest.h>

#include "support/fake_shell.hpp"
#include "support/temp_dir.hpp"

namespace ivro::shell {
namespace {

using nlohmann::json;

// A program command that records each run and echoes its argument, or fails in Spanish.
struct DispatchFixture : ::testing::Test {
  testing::TempDir dir;
  testing::FakeShell app{dir.path()};
  AppContext context;
  AppBuilder builder;
  std::vector<std::string> runs;

  DispatchFixture() {
    builder.commands.push_back(Command{.name = "echo_url",
                                       .string_parameters = {"url"},
                                       .run = [this](Shell&, const CommandArguments& args) -> CommandResult {
                                         runs.push_back(args.at("url"));
                                         if (args.at("url") == "mal")
                                           return std::unexpected("Dirección inválida: «mal»");
                                         return json{{"echo", args.at("url")}};
                                       }});
  }

  std::expected<json, json> call(std::string command, json args, OriginClass origin = OriginClass::local,
                                 std::string label = "onboarding") {
    return dispatch_call(app, builder, context,
                         PageCall{.window_label = label,
                                  .webview_label = label,
                                  .origin = origin,
                                  .command = std::move(command),
                                  .args = std::move(args)});
  }
};

TEST_F(DispatchFixture, RunsProgramCommandWithItsStringArgument) {
  auto answer = call("echo_url", {{"url", "https://a.example"}, {"extra", 3}});
  ASSERT_TRUE(answer.has_value()) << answer.error();
  EXPECT_EQ(*answer, (json{{"echo", "https://a.example"}}));
  EXPECT_EQ(runs, std::vector<std::string>{"https://a.example"});
}

TEST_F(DispatchFixture, CommandFailureBecomesJsonStringWithTheMessageUnchanged) {
  auto answer = call("echo_url", {{"url", "mal"}});
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error(), json("Dirección inválida: «mal»"));
}

TEST_F(DispatchFixture, BadArgumentsAreRejectedBeforeTheCommandRuns) {
  struct Case {
    const char* name;
    json args;
    const char* reason;
  };
  const Case cases[] = {
      {"missing key", json::object(), "missing required key url"},
      {"null arguments", json(), "missing required key url"},
      {"arguments not an object", json::array({"https://a.example"}), "missing required key url"},
      {"number", {{"url", 42}}, "expected a string, found number"},
      {"null value", {{"url", nullptr}}, "expected a string, found null"},
      {"object value", {{"url", {{"href", "https://a.example"}}}}, "expected a string, found object"},
      {"key differs in case", {{"URL", "https://a.example"}}, "missing required key url"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto answer = call("echo_url", c.args);
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error(), json(std::string("invalid args `url` for command `echo_url`: ") + c.reason));
  }
  EXPECT_TRUE(runs.empty());
}

TEST_F(DispatchFixture, UnknownCommandIsNamedInTheError) {
  for (auto origin : {OriginClass::local, OriginClass::remote}) {
    auto answer = call("Echo_url", {{"url", "x"}}, origin);
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error(), json("Command Echo_url not found"));
    const PageCall without_arguments{.window_label = "onboarding",
                                     .webview_label = "onboarding",
                                     .origin = origin,
                                     .command = "Echo_url",
                                     .args = {}};
    EXPECT_EQ(answer_before_arguments(builder, context, without_arguments), json("Command Echo_url not found"));
  }
  EXPECT_TRUE(runs.empty());
}

TEST_F(DispatchFixture, ProgramCommandFromRemotePageIsRefusedWithoutRunning) {
  auto answer = call("echo_url", {{"url", "https://a.example"}}, OriginClass::remote, "main");
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error(), json("Command echo_url not allowed by ACL"));
  EXPECT_TRUE(runs.empty());
}

TEST_F(DispatchFixture, RefusalComesBeforeArgumentChecks) {
  auto answer = call("echo_url", json::object(), OriginClass::remote, "main");
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error(), json("Command echo_url not allowed by ACL"));
}

}  // namespace
}  // namespace ivro::shell
