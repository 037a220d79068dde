#pragma once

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

struct BridgeMessage {
  std::string command;
  nlohmann::json args;
};

// Reads a message posted by the bridge; nothing when it is not the bridge's form.
[[nodiscard]] std::optional<BridgeMessage> parse_bridge_message(std::string_view text);

// The reply that settles the page's promise: resolved with the value, or rejected with the
// error value exactly.
[[nodiscard]] std::string bridge_reply(const std::expected<nlohmann::json, nlohmann::json>& result);

}  // namespace ivro::shell
