#pragma once

#include <string>
#include <string_view>

#include <webkit2/webkit2.h>

namespace ivro::shell::gtk {

// What pages post on the program's script message channels, and the JSON that answers them.

// The message's text, as bytes, so that a NUL inside it is seen rather than ending it; anything
// but a string is empty, which no reader takes for a call.
[[nodiscard]] std::string script_message_text(JSCValue* message);

// Settles the page's promise with `json` read as a value in the message's script context.
void reply_with_json(WebKitScriptMessageReply* reply, JSCValue* message, const std::string& json);

// The signal, on the content manager, of a channel whose messages are answered.
[[nodiscard]] std::string answered_message_signal(std::string_view channel);

}  // namespace ivro::shell::gtk
