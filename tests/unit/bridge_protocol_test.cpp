#include "shell/bridge_protocol.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ivro::shell {
namespace {

using nlohmann::json;

struct MessageCase {
  std::string name;
  std::string text;
  std::optional<BridgeMessage> expected;
};

const std::vector<MessageCase> message_cases = {
    {"command_and_args", R"({"command":"save_server","args":{"url":"https://a.example"}})",
     BridgeMessage{"save_server", json{{"url", "https://a.example"}}}},
    {"missing_args_is_an_empty_object", R"({"command":"get_server"})", BridgeMessage{"get_server", json::object()}},
    // Arguments that are not an object go on as they are; the dispatcher answers them.
    {"args_kept_as_sent", R"({"command":"save_server","args":[1]})", BridgeMessage{"save_server", json::array({1})}},
    {"not_json", "save_server", std::nullopt},
    {"not_an_object", R"(["get_server"])", std::nullopt},
    {"no_command", R"({"args":{}})", std::nullopt},
    {"command_not_a_string", R"({"command":7})", std::nullopt},
};

class BridgeMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(BridgeMessageTest, ReadsOnlyTheBridgeForm) {
  const MessageCase& test_case = GetParam();
  auto message = parse_bridge_message(test_case.text);
  ASSERT_EQ(message.has_value(), test_case.expected.has_value());
  if (message) {
    EXPECT_EQ(message->command, test_case.expected->command);
    EXPECT_EQ(message->args, test_case.expected->args);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BridgeMessageTest, ::testing::ValuesIn(message_cases),
                         [](const ::testing::TestParamInfo<MessageCase>& param_info) { return param_info.param.name; });

TEST(BridgeReplyTest, CarriesTheValueOrTheErrorValueUnchanged) {
  const json value = {{"nested", {1, "dos", nullptr}}};
  EXPECT_EQ(json::parse(bridge_reply(value)), (json{{"ok", true}, {"value", value}}));
  EXPECT_EQ(json::parse(bridge_reply(json(nullptr))), (json{{"ok", true}, {"value", nullptr}}));

  const json refusal = "Command get_server not allowed by ACL";
  EXPECT_EQ(json::parse(bridge_reply(std::unexpected(refusal))), (json{{"ok", false}, {"error", refusal}}));
  const json structured = {{"code", 3}};
  EXPECT_EQ(json::parse(bridge_reply(std::unexpected(structured))), (json{{"ok", false}, {"error", structured}}));
}

TEST(BridgeReplyTest, TextThatIsNotUtf8StillGivesAReply) {
  const std::string broken = "No se pudo guardar: \xff";
  auto reply = json::parse(bridge_reply(std::unexpected(json(broken))), nullptr, false);
  ASSERT_FALSE(reply.is_discarded());
  EXPECT_EQ(reply["ok"], false);
  EXPECT_TRUE(reply["error"].get<std::string>().starts_with("No se pudo guardar: "));
}

TEST(BridgeScriptTest, WritesTheLabelAsAStringLiteral) {
  const std::string script = bridge_script(R"(a"b\c)");
  EXPECT_NE(script.find(R"(label: "a\"b\\c",)"), std::string::npos) << script;
  EXPECT_NE(script.find("window.webkit.messageHandlers.ivro"), std::string::npos);
}

}  // namespace
}  // namespace ivro::shell
