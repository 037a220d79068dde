#include "shell/bridge_protocol.hpp"

#include "core/text/json_events.hpp"
#include "core/text/json_string_literal.hpp"

namespace ivro::shell {
namespace {

using nlohmann::json;

// Follows the parse event by event and stops it as soon as the text cannot be a bridge message:
// the library's event parser keeps its own nesting on the heap, so no depth of input reaches
// the call stack, and stopping at the depth limit bounds all later work on the text.
class MessageReader : public JsonEvents<MessageReader> {
 public:
  [[nodiscard]] std::optional<std::string>& command() { return command_; }

  bool key(json::string_t& name) {
    if (depth_ != 1) return true;
    member_ = Member::other;
    if (name == "command") {
      if (command_seen_) return false;
      command_seen_ = true;
      member_ = Member::command;
    } else if (name == "args") {
      if (args_seen_) return false;
      args_seen_ = true;
    }
    return true;
  }

 private:
  friend class JsonEvents<MessageReader>;

  enum class Member { other, command };

  // Every value passes here before it is entered; `text` is null unless it is a string.
  bool value(json::string_t* text) {
    if (depth_ == 0) return false;  // the message must be an object
    if (depth_ > 1 || member_ != Member::command) return true;
    if (text == nullptr) return false;  // the command must be a string
    command_ = std::move(*text);
    return true;
  }

  bool open(bool object) {
    if (depth_ == 0 && !object) return false;
    if (depth_ > 0 && !value(nullptr)) return false;
    return ++depth_ <= bridge_message_max_depth;
  }

  bool close() {
    --depth_;
    return true;
  }

  std::optional<std::string> command_;
  std::size_t depth_ = 0;
  Member member_ = Member::other;
  bool command_seen_ = false;
  bool args_seen_ = false;
};

std::string to_json_text(const nlohmann::json& value) {
  // Text from commands may hold bytes that are not UTF-8; they must not break the reply.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string bridge_script(std::string_view window_label) {
  // The message handler is taken before any page script runs, so later changes to
  // window.webkit by the page do not reach the bridge.
  std::string script = R"js((() => {
  const channel = window.webkit.messageHandlers.)js";
  script += bridge_channel;
  script += R"js(;
  const post = channel.postMessage.bind(channel);
  const stringify = JSON.stringify;
  const bridge = Object.freeze({
    label: )js";
  script += json_string_literal(window_label);
  script += R"js(,
    invoke(command, args) {
      const message = stringify({ command: String(command), args: args === undefined ? {} : args });
      return post(message).then((reply) => (reply.ok ? reply.value : Promise.reject(reply.error)));
    },
  });
  Object.defineProperty(window, "__ivroBridge", { value: bridge, writable: false, configurable: false });
})();
)js";
  return script;
}

std::optional<BridgeMessage> parse_bridge_message(std::string_view text) {
  if (text.size() > bridge_message_max_bytes) return std::nullopt;
  // The library's reader takes a NUL byte for the end of the text; JSON allows none anywhere.
  if (text.contains('\0')) return std::nullopt;
  MessageReader reader;
  if (!json::sax_parse(text.begin(), text.end(), &reader) || !reader.command()) return std::nullopt;
  return BridgeMessage{.command = std::move(*reader.command()), .text = text};
}

json bridge_message_args(const BridgeMessage& message) {
  json whole = json::parse(message.text, nullptr, false);
  auto args = whole.find("args");
  if (args == whole.end()) return json::object();
  // Moved out, not copied: copying a value walks it recursively.
  return std::move(*args);
}

std::string bridge_reply(const std::expected<nlohmann::json, nlohmann::json>& result) {
  nlohmann::json reply;
  if (result) {
    reply["ok"] = true;
    reply["value"] = *result;
  } else {
    reply["ok"] = false;
    reply["error"] = result.error();
  }
  return to_json_text(reply);
}

}  // namespace ivro::shell
