// The page bridge's message reader, fed what any page may post.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "fuzz_input.hpp"
#include "shell/bridge_protocol.hpp"

using ivro::fuzz::require;
using nlohmann::json;

namespace {

// How deep the arrays and objects of JSON text nest, read from the brackets outside strings.
std::size_t nesting_depth(std::string_view text) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = ivro::fuzz::as_text(data, size);
  auto message = ivro::shell::parse_bridge_message(text);
  if (!message) return 0;
  require(text.size() <= ivro::shell::bridge_message_max_bytes, "an accepted message is within the size limit");
  require(!text.contains('\0'), "an accepted message holds no NUL byte");
  require(nesting_depth(text) <= ivro::shell::bridge_message_max_depth,
          "an accepted message is within the depth limit");

  // Within the limits the library may build the whole value at once: it must read the same.
  const json whole = json::parse(text, nullptr, false);
  require(whole.is_object() && whole.contains("command") && whole["command"] == message->command,
          "the command read is the message's command member");
  const json args = ivro::shell::bridge_message_args(*message);
  require(args == whole.value("args", json::object()), "the arguments built are the message's args member");

  const json reply = json::parse(ivro::shell::bridge_reply(args), nullptr, false);
  require(reply.is_object() && reply.value("value", json()) == args, "a reply carries the value unchanged");
  return 0;
}
