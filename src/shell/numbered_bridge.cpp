#include "shell/numbered_bridge.hpp"

#include <charconv>

#include "core/text/json_string_literal.hpp"

namespace ivro::shell {
namespace {

// More digits than a page can count to in its life, and few enough to fit the number.
constexpr std::size_t max_number_digits = 15;

}  // namespace

std::string numbered_bridge_script(std::string_view window_label) {
  // Frames have no bridge: the engine hears the top document only. Every function the bridge
  // calls later is taken now, before the page can replace it; pending calls live in an object
  // without a prototype, which no page change to Object.prototype reaches.
  std::string script = R"js((() => {
  if (window !== window.top) return;
  const channel = window.chrome && window.chrome.webview;
  if (!channel) return;
  const post = channel.postMessage.bind(channel);
  const listen = channel.addEventListener.bind(channel);
  const stringify = JSON.stringify;
  const PromiseOf = Promise;
  const pending = Object.create(null);
  let last = 0;
  listen("message", (event) => {
    const data = event.data;
    if (data === null || typeof data !== "object" || typeof data.id !== "number") return;
    const call = pending[data.id];
    if (call === undefined) return;
    delete pending[data.id];
    const reply = data.reply;
    if (reply !== null && typeof reply === "object" && reply.ok === true) call.resolve(reply.value);
    else call.reject(reply !== null && typeof reply === "object" ? reply.error : undefined);
  });
  const bridge = Object.freeze({
    label: )js";
  script += json_string_literal(window_label);
  script += R"js(,
    invoke(command, args) {
      const number = ++last;
      const message = stringify({ command: String(command), args: args === undefined ? {} : args });
      return new PromiseOf((resolve, reject) => {
        pending[number] = { resolve, reject };
        post(number + ":" + message);
      });
    },
  });
  Object.defineProperty(window, "__ivroBridge", { value: bridge, writable: false, configurable: false });
})();
)js";
  return script;
}

std::optional<NumberedCall> read_numbered_call(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == 0 || colon == std::string_view::npos || colon > max_number_digits) return std::nullopt;
  NumberedCall call;
  const auto [end, error] = std::from_chars(text.data(), text.data() + colon, call.number);
  if (error != std::errc() || end != text.data() + colon) return std::nullopt;
  call.message = text.substr(colon + 1);
  return call;
}

std::string numbered_reply(std::uint64_t number, std::string_view reply) {
  std::string text = R"({"id":)";
  text += std::to_string(number);
  text += R"(,"reply":)";
  text += reply;
  text += '}';
  return text;
}

}  // namespace ivro::shell
