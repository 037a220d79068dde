#include "shell/bridge_protocol.hpp"

#include "core/text/json_string_literal.hpp"

namespace ivro::shell {
namespace {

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
  nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
  if (!message.is_object()) return std::nullopt;
  auto command = message.find("command");
  if (command == message.end() || !command->is_string()) return std::nullopt;
  auto args = message.find("args");
  return BridgeMessage{.command = command->get<std::string>(),
                       .args = args == message.end() ? nlohmann::json::object() : *args};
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
