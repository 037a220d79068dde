#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace ivro::shell {

// The name of the script message channel between the page bridge and the shell.
inline constexpr std::string_view bridge_channel = "ivro";

// The script run at document start in every page: it defines the frozen window.__ivroBridge
// with the window's label and invoke(command, args), which posts {command, args} as JSON text
// and settles with the shell's reply ({ok, value} or {ok, error}).
[[nodiscard]] std::string bridge_script(std::string_view window_label);

// The most a bridge message may hold: its text in bytes, and how deep its arrays and objects may
// nest, the message object itself being the first level. The bridge's own messages carry a
// command name and an address or two.
inline constexpr std::size_t bridge_message_max_bytes = 64 * 1024;
inline constexpr std::size_t bridge_message_max_depth = 16;

// A message posted by the bridge, checked but not built: its command is read, its arguments stay
// text until asked for, so that a call can be refused before any work that grows with them.
struct BridgeMessage {
  std::string command;
  // The message's whole text, which the caller keeps alive as long as this.
  std::string_view text;
};

// Reads a message posted by the bridge in one pass that builds no value: nothing when it is
// longer or nests deeper than the limits above, is not JSON, or is not the bridge's form (an
// object with one string "command" and at most one "args"; other members are let through).
[[nodiscard]] std::optional<BridgeMessage> parse_bridge_message(std::string_view text);

// The checked message's "args", built now (an empty object when it has none). The checks made
// when it was read bound the work.
[[nodiscard]] nlohmann::json bridge_message_args(const BridgeMessage& message);

// The reply that settles the page's promise: resolved with the value, or rejected with the
// error value exactly.
[[nodiscard]] std::string bridge_reply(const std::expected<nlohmann::json, nlohmann::json>& result);

}  // namespace ivro::shell
