/*
 * Reads a page's message as raw bytes, answers it with parsed JSON, and names the signal that
 * carries it.
 */
#include "shell/gtk/script_message.hpp"

#include "shell/gtk/gobject_ptr.hpp"

namespace ivro::shell::gtk {

std::string script_message_text(JSCValue* message) {
  std::string text;
  if (jsc_value_is_string(message)) {
    GBytesPtr bytes(jsc_value_to_string_as_bytes(message));
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    // GLib may give null data for zero bytes; the text then stays empty.
    if (data != nullptr) text.assign(data, size);
  }
  return text;
}

void reply_with_json(WebKitScriptMessageReply* reply, JSCValue* message, const std::string& json) {
  auto value = adopt_ref(jsc_value_new_from_json(jsc_value_get_context(message), json.c_str()));
  webkit_script_message_reply_return_value(reply, value.get());
}

std::string answered_message_signal(std::string_view channel) {
  // The part after "::" is the signal's detail, limiting a handler to this channel.
  return "script-message-with-reply-received::" + std::string(channel);
}

}  // namespace ivro::shell::gtk
