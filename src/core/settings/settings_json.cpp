#include "core/settings/settings_json.hpp"

#include <cstddef>
#include <nlohmann/json.hpp>

#include "core/text/json_events.hpp"
#include "core/text/utf8.hpp"

namespace ivro {
namespace {

constexpr std::string_view server_url_key = "server_url";
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// Follows the parse event by event, because the library on its own would skip a byte-order
// mark and let a second "server_url" overwrite the first; returning false ends the parse.
class SettingsReader : public JsonEvents<SettingsReader> {
 public:
  [[nodiscard]] std::optional<std::string>& server_url() { return server_url_; }

  bool key(json::string_t& name) {
    if (depth_ != 1 || name != server_url_key) return true;
    if (seen_server_url_) return false;  // a second "server_url"
    seen_server_url_ = true;
    awaiting_server_url_ = true;
    return true;
  }

 private:
  friend class JsonEvents<SettingsReader>;

  // Every value passes here before it is entered; `text` is null unless it is a string.
  bool value(json::string_t* text) {
    if (depth_ == 0) return false;  // the file's value must be an object or an array
    if (depth_ > 1) return true;    // somewhere inside a skipped member
    if (in_object_) {
      if (!awaiting_server_url_) return true;  // another member, skipped whatever it holds
      awaiting_server_url_ = false;
    } else if (server_url_) {
      return false;  // the array holds more than one item
    }
    if (text == nullptr) return false;  // the address must be a string
    server_url_ = std::move(*text);
    return true;
  }

  bool open(bool object) {
    if (depth_ == 0) {
      in_object_ = object;
    } else if (!value(nullptr)) {
      return false;
    }
    ++depth_;
    return true;
  }

  bool close() {
    --depth_;
    return depth_ > 0 || server_url_.has_value();
  }

  std::optional<std::string> server_url_;
  std::size_t depth_ = 0;
  bool in_object_ = false;
  bool seen_server_url_ = false;
  bool awaiting_server_url_ = false;
};

}  // namespace

std::optional<std::string> read_settings_json(std::string_view text) {
  if (text.starts_with(byte_order_mark) || !utf8::is_valid(text)) return std::nullopt;
  // The library's reader takes a NUL byte for the end of the text; JSON allows none anywhere.
  if (text.contains('\0')) return std::nullopt;
  SettingsReader reader;
  if (!nlohmann::json::sax_parse(text.begin(), text.end(), &reader)) return std::nullopt;
  return std::move(reader.server_url());
}

std::expected<std::string, std::string> write_settings_json(std::string_view server_url) {
  try {
    nlohmann::ordered_json record;
    record[server_url_key] = server_url;
    return record.dump(2);
  } catch (const nlohmann::json::exception& error) {
    return std::unexpected(error.what());
  }
}

}  // namespace ivro
