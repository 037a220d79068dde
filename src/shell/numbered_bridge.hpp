#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ivro::shell {

// Where the engine's message channel has no reply to a message, the page bridge numbers its
// calls and the shell answers each with a message carrying the same number.

// The script run at document start in the top frame of every page: the frozen
// window.__ivroBridge with the window's label and invoke(command, args), over the engine's
// window.chrome.webview channel, taken before any page script runs.
[[nodiscard]] std::string numbered_bridge_script(std::string_view window_label);

// A call as the script posts it: "<number>:<bridge message>".
struct NumberedCall {
  std::uint64_t number = 0;
  std::string_view message;
};

// The call in `text`, or nothing when it does not start with a number of at most 15 digits
// and a colon.
[[nodiscard]] std::optional<NumberedCall> read_numbered_call(std::string_view text);

// The JSON that settles the call numbered `number` with `reply` (the bridge's reply text).
[[nodiscard]] std::string numbered_reply(std::uint64_t number, std::string_view reply);

}  // namespace ivro::shell
