/*
 * Drives answer_page_call with message texts as a page would post them and checks the answer, the
 * commands that ran and the permission questions asked. The fixture registers one program command
 * and a permission check that both leave a record, so a test can tell a refusal before the run
 * from a failure during it. Together the tests fix an order: the message is read, the command is
 * looked up, permission is settled, the arguments are checked, and then the command runs.
 */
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
  // The address of each run, in order; empty means the command was never reached.
  std::vector<std::string> runs;

  DispatchFixture() {
    // The command holds a pointer to this fixture, so the fixture must stay where it was built for
    // as long as the builder is used.
    builder.commands.push_back(Command{.name = "echo_url",
                                       .string_parameters = {"url"},
                                       .run = [this](Shell&, const CommandArguments& args) -> CommandResult {
                                         // Recorded before the failure branch, so a failing run
                                         // counts as a run too. The lookup throws if the key is
                                         // absent, so it relies on the dispatcher having checked
                                         // the declared parameters.
                                         runs.push_back(args.at("url"));
                                         if (args.at("url") == "mal")
                                           return std::unexpected("Dirección inválida: «mal»");
                                         return json{{"echo", args.at("url")}};
                                       }});
  }

  // Each question put to the permission declaration, answered by `grants`.
  std::vector<std::string> checks;
  // Refusal is the default, so a test that succeeds without changing this shows that permission
  // was not needed.
  bool grants = false;

  std::expected<json, json> post(std::string_view message, OriginClass origin = OriginClass::local,
                                 std::string label = "onboarding") {
    const PermissionCheck counting = [this](std::string_view command, const permissions::Caller&) {
      // Copied into a string, because the view need not outlive the call.
      checks.emplace_back(command);
      return grants;
    };
    return answer_page_call(app, builder, context, counting, {.window_label = std::move(label), .origin = origin},
                            message);
  }

  // Writes the call out as JSON text and sends it through post, so even well-formed calls pass
  // through the message reader. Null arguments are sent as an explicit `"args":null`.
  std::expected<json, json> call(std::string command, json args, OriginClass origin = OriginClass::local,
                                 std::string label = "onboarding") {
    return post(json{{"command", std::move(command)}, {"args", std::move(args)}}.dump(), origin, std::move(label));
  }
};

TEST_F(DispatchFixture, RunsProgramCommandWithItsStringArgument) {
  // The number in `extra` does no harm: only parameters the command declares are checked.
  auto answer = call("echo_url", {{"url", "https://a.example"}, {"extra", 3}});
  ASSERT_TRUE(answer.has_value()) << answer.error();
  EXPECT_EQ(*answer, (json{{"echo", "https://a.example"}}));
  EXPECT_EQ(runs, std::vector<std::string>{"https://a.example"});
}

TEST_F(DispatchFixture, CommandFailureBecomesJsonStringWithTheMessageUnchanged) {
  auto answer = call("echo_url", {{"url", "mal"}});
  ASSERT_FALSE(answer.has_value());
  // The command fails with plain text, and the page receives it as a JSON string with accents and
  // quotation marks intact.
  EXPECT_EQ(answer.error(), json("Dirección inválida: «mal»"));
}

TEST_F(DispatchFixture, BadArgumentsAreRejectedBeforeTheCommandRuns) {
  struct Case {
    const char* name;
    json args;
    const char* reason;
  };
  // Arguments that are null or an array are reported like an object without the key. A key that is
  // present with the wrong type is reported with the type found, null included.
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
    // Names are case-sensitive, so the capital letter makes this an unknown command. Both origins
    // get the same answer and no permission question is asked, so the lookup comes first.
    auto answer = call("Echo_url", {{"url", "x"}}, origin);
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error(), json("Command Echo_url not found"));
  }
  EXPECT_TRUE(runs.empty());
  EXPECT_TRUE(checks.empty());
}

TEST_F(DispatchFixture, ProgramCommandFromRemotePageIsRefusedWithoutRunning) {
  auto answer = call("echo_url", {{"url", "https://a.example"}}, OriginClass::remote, "main");
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error(), json("Command echo_url not allowed by ACL"));
  EXPECT_TRUE(runs.empty());
}

TEST_F(DispatchFixture, RefusalComesBeforeArgumentChecks) {
  // The call is wrong in two ways, refused origin and missing `url`; the error returned shows
  // which is checked first.
  auto answer = call("echo_url", json::object(), OriginClass::remote, "main");
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error(), json("Command echo_url not allowed by ACL"));
}

// The declaration is asked at most once per call: never for a local page calling the program's
// own command, once for anything else, whatever the outcome.
TEST_F(DispatchFixture, EachCallIsCheckedOnce) {
  struct Case {
    const char* name;
    std::string command;
    OriginClass origin;
    bool grants;
    std::size_t checks;
    bool answered;
  };
  // A built-in command is put to the declaration even when a local page calls it; the program's
  // own command is not. The `url` sent with each call is no obstacle to `window:label`, which
  // answers when granted.
  const Case cases[] = {
      {"program command, local page", "echo_url", OriginClass::local, false, 0, true},
      {"program command, remote page, refused", "echo_url", OriginClass::remote, false, 1, false},
      {"program command, remote page, granted", "echo_url", OriginClass::remote, true, 1, true},
      {"built-in command, granted", "window:label", OriginClass::local, true, 1, true},
      {"built-in command, refused", "window:label", OriginClass::local, false, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one fixture, so the questions of the previous case must be cleared before
    // counting.
    checks.clear();
    grants = c.grants;
    auto answer = call(c.command, {{"url", "https://a.example"}}, c.origin);
    EXPECT_EQ(checks.size(), c.checks);
    EXPECT_EQ(answer.has_value(), c.answered) << (answer ? answer->dump() : answer.error().dump());
  }
}

// What the bridge may post that is no call at all never reaches the declaration or a command.
TEST_F(DispatchFixture, MalformedMessagesAreAnsweredWithoutAnyCheck) {
  // With the message object around them, these 40 arrays make 41 levels. The text is balanced,
  // valid JSON, so depth is the one reason to refuse it.
  const std::string too_deep = std::string(40, '[') + std::string(40, ']');
  const std::string messages[] = {
      "",
      "not json",
      "[\"echo_url\"]",
      R"({"command": 3})",
      R"({"args": {}})",
      R"({"command": "echo_url", "command": "echo_url"})",
      R"({"command": "echo_url", "args": )" + too_deep + "}",
      R"({"command": "echo_url", "args": {"url": ")" + std::string(70 * 1024, 'a') + "\"}}",
  };
  for (const auto& message : messages) {
    // Shortened so that a failure does not print the 70 KB message in full.
    SCOPED_TRACE(message.substr(0, 60));
    // Sent as a remote page with permission refused: an answer about the message and not about
    // permission shows that reading comes before the check.
    auto answer = post(message, OriginClass::remote, "main");
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error(), json("malformed bridge message"));
  }
  EXPECT_TRUE(checks.empty());
  EXPECT_TRUE(runs.empty());
}

}  // namespace
}  // namespace ivro::shell
