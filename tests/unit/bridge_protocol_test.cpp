/*
 * Checks how the text a page posts is read into a command and JSON arguments, and how an answer is
 * written back as reply text. Accepted and refused messages sit in one table that a parameterised
 * test runs row by row. Small builders produce the rows on and just past the size and depth
 * limits, and a separate test measures those builders, because a miscounted one would leave a
 * limit untested. Replies are parsed again before they are compared, so their spacing and member
 * order are not fixed here.
 */
#include "shell/bridge_protocol.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ivro::shell {
namespace {

using nlohmann::json;

// The bridge's form with the arguments given as JSON text.
std::string message_with_args(std::string_view args) {
  // The text goes in unescaped and unchecked, which lets callers build malformed or oversized
  // messages as well as good ones.
  return R"({"command":"save_server","args":)" + std::string(args) + "}";
}

// A message whose arrays and objects nest `depth` levels deep, the message object included.
std::string nested_message(std::size_t depth) {
  // The message object is the first level, so depth 3 gives `[[]]` as arguments. Depth must be at
  // least 2: at 1 the arguments would be empty text, which is not JSON.
  return message_with_args(std::string(depth - 1, '[') + std::string(depth - 1, ']'));
}

// The parsed counterpart of nested_message for the same depth. The innermost empty array is level
// 2, so the loop wraps it depth - 2 times: once for depth 3, giving `[[]]`.
json nested_args(std::size_t depth) {
  json args = json::array();
  for (std::size_t level = 2; level < depth; ++level) args = json::array({std::move(args)});
  return args;
}

// The address that fills a message out to exactly `size` bytes, and that message.
std::string filling_address(std::size_t size) {
  // The message around an empty address takes 43 bytes, so a size of 100 leaves 57 letters. A size
  // below 43 would wrap around, as the subtraction is unsigned.
  return std::string(size - message_with_args(R"({"url":""})").size(), 'a');
}

std::string message_of_size(std::size_t size) {
  return message_with_args(R"({"url":")" + filling_address(size) + R"("})");
}

struct Expected {
  std::string command;
  json args;
};

struct MessageCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  std::string name;
  std::string text;
  // Empty when the message must be refused.
  std::optional<Expected> expected;
};

// A repeated `command` or `args` must be refused, although json::parse would keep the last one.
// The text is a std::string so that the NUL byte and what follows it stay part of the message. The
// depth limit also counts inside members that are otherwise ignored: the `extra` row nests as many
// arrays as the limit, and the message object adds the level that exceeds it.
const std::vector<MessageCase> message_cases = {
    {"command_and_args", R"({"command":"save_server","args":{"url":"https://a.example"}})",
     Expected{"save_server", json{{"url", "https://a.example"}}}},
    {"missing_args_is_an_empty_object", R"({"command":"get_server"})", Expected{"get_server", json::object()}},
    // Arguments that are not an object go on as they are; the dispatcher answers them.
    {"args_kept_as_sent", R"({"command":"save_server","args":[1]})", Expected{"save_server", json::array({1})}},
    {"other_members_let_through", R"({"extra":{"command":1,"args":[2]},"args":{"a":"b"},"command":"get_server"})",
     Expected{"get_server", json{{"a", "b"}}}},
    {"not_json", "save_server", std::nullopt},
    {"not_an_object", R"(["get_server"])", std::nullopt},
    {"a_string", R"("get_server")", std::nullopt},
    {"no_command", R"({"args":{}})", std::nullopt},
    {"command_not_a_string", R"({"command":7})", std::nullopt},
    {"command_an_object", R"({"command":{"name":"get_server"}})", std::nullopt},
    {"command_twice", R"({"command":"get_server","command":"save_server"})", std::nullopt},
    {"args_twice", R"({"command":"save_server","args":{"url":"a"},"args":{"url":"b"}})", std::nullopt},
    {"trailing_text", R"({"command":"get_server"} {})", std::nullopt},
    {"nul_byte_after_the_message", std::string(R"({"command":"get_server"})") + '\0' + "x", std::nullopt},
    {"at_the_size_limit", message_of_size(bridge_message_max_bytes),
     Expected{"save_server", json{{"url", filling_address(bridge_message_max_bytes)}}}},
    {"over_the_size_limit", message_of_size(bridge_message_max_bytes + 1), std::nullopt},
    {"at_the_depth_limit", nested_message(bridge_message_max_depth),
     Expected{"save_server", nested_args(bridge_message_max_depth)}},
    {"one_level_too_deep", nested_message(bridge_message_max_depth + 1), std::nullopt},
    {"too_deep_in_another_member",
     R"({"command":"get_server","extra":)" + std::string(bridge_message_max_depth, '[') +
         std::string(bridge_message_max_depth, ']') + "}",
     std::nullopt},
    // Within the size limit, deep enough to exhaust the call stack of any recursive reader.
    {"far_too_deep", nested_message(bridge_message_max_bytes / 2 - 40), std::nullopt},
    // The message that used to end the program: 2 MB of nested arrays.
    {"a_million_levels", nested_message(1'000'000), std::nullopt},
};

class BridgeMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(BridgeMessageTest, ReadsOnlyTheBridgeFormWithinTheLimits) {
  const MessageCase& test_case = GetParam();
  auto message = parse_bridge_message(test_case.text);
  // Stops on a mismatch, so the dereferences of `expected` below are reached only when it holds a
  // value.
  ASSERT_EQ(message.has_value(), test_case.expected.has_value());
  if (message) {
    EXPECT_EQ(message->command, test_case.expected->command);
    EXPECT_EQ(bridge_message_args(*message), test_case.expected->args);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BridgeMessageTest, ::testing::ValuesIn(message_cases),
                         [](const ::testing::TestParamInfo<MessageCase>& param_info) { return param_info.param.name; });

TEST(BridgeMessageLimitsTest, TheLimitCasesHaveTheSizeAndDepthTheyAreNamedFor) {
  EXPECT_EQ(message_of_size(bridge_message_max_bytes).size(), bridge_message_max_bytes);
  // The text around the brackets takes 33 bytes and each level after the first adds two, so n
  // levels need 2n + 31 bytes. With n at half the limit less 40, that is 49 bytes under an even
  // limit.
  EXPECT_LE(nested_message(bridge_message_max_bytes / 2 - 40).size(), bridge_message_max_bytes);
  // The library's own reader agrees on the depth.
  const json parsed = json::parse(nested_message(bridge_message_max_depth));
  std::size_t depth = 1;  // the message object
  // Has no condition of its own: the innermost array is empty and must be counted before the loop
  // ends, and calling front() on it would be undefined. For `[[]]` the count goes 1, 2, 3.
  for (const json* level = &parsed["args"];; level = &level->front()) {
    ++depth;
    if (level->empty()) break;
  }
  EXPECT_EQ(depth, bridge_message_max_depth);
}

TEST(BridgeReplyTest, CarriesTheValueOrTheErrorValueUnchanged) {
  const json value = {{"nested", {1, "dos", nullptr}}};
  EXPECT_EQ(json::parse(bridge_reply(value)), (json{{"ok", true}, {"value", value}}));
  // A null value must still appear as a `value` member, not be left out.
  EXPECT_EQ(json::parse(bridge_reply(json(nullptr))), (json{{"ok", true}, {"value", nullptr}}));

  const json refusal = "Command get_server not allowed by ACL";
  EXPECT_EQ(json::parse(bridge_reply(std::unexpected(refusal))), (json{{"ok", false}, {"error", refusal}}));
  // An error may be any JSON value, so an object must arrive as an object and not as its text.
  const json structured = {{"code", 3}};
  EXPECT_EQ(json::parse(bridge_reply(std::unexpected(structured))), (json{{"ok", false}, {"error", structured}}));
}

TEST(BridgeReplyTest, TextThatIsNotUtf8StillGivesAReply) {
  const std::string broken = "No se pudo guardar: \xff";
  // The byte 0xff never occurs in UTF-8, and the library's default dump throws on it. Parsing here
  // has exceptions turned off, so a broken reply shows up as a discarded value and fails the next
  // assertion.
  auto reply = json::parse(bridge_reply(std::unexpected(json(broken))), nullptr, false);
  ASSERT_FALSE(reply.is_discarded());
  EXPECT_EQ(reply["ok"], false);
  EXPECT_TRUE(reply["error"].get<std::string>().starts_with("No se pudo guardar: "));
}

TEST(BridgeScriptTest, WritesTheLabelAsAStringLiteral) {
  const std::string script = bridge_script(R"(a"b\c)");
  // The label is the five characters a"b\c. Unescaped, its quote would end the script's string
  // early and its backslash would be read as an escape.
  EXPECT_NE(script.find(R"(label: "a\"b\\c",)"), std::string::npos) << script;
  EXPECT_NE(script.find("window.webkit.messageHandlers.ivro"), std::string::npos);
}

}  // namespace
}  // namespace ivro::shell
