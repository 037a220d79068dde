#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace ivro {

// The event interface of the JSON library's event parser, narrowed to what our readers of
// outside input decide on: a value (with its text when it is a string), entering a container,
// leaving one, and a member's key. The library keeps its own nesting on the heap, so no depth
// of input reaches the call stack; any handler returning false ends the parse, and so does
// malformed text. `Reader` defines value(json::string_t*), open(bool is_object), close() and
// key(json::string_t&).
template <typename Reader>
class JsonEvents {
 public:
  using json = nlohmann::json;

  bool null() { return self().value(nullptr); }
  bool boolean(bool /*value*/) { return self().value(nullptr); }
  bool number_integer(json::number_integer_t /*value*/) { return self().value(nullptr); }
  bool number_unsigned(json::number_unsigned_t /*value*/) { return self().value(nullptr); }
  bool number_float(json::number_float_t /*value*/, const json::string_t& /*text*/) { return self().value(nullptr); }
  bool binary(json::binary_t& /*value*/) { return self().value(nullptr); }
  bool string(json::string_t& text) { return self().value(&text); }

  bool start_object(std::size_t /*size*/) { return self().open(true); }
  bool start_array(std::size_t /*size*/) { return self().open(false); }
  bool end_object() { return self().close(); }
  bool end_array() { return self().close(); }

  bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                   const nlohmann::detail::exception& /*error*/) {
    return false;
  }

 private:
  Reader& self() { return static_cast<Reader&>(*this); }
};

}  // namespace ivro
