// The JSON string literal written into scripts, for any text.
#include <nlohmann/json.hpp>

#include "core/text/json_string_literal.hpp"
#include "core/text/utf8.hpp"
#include "fuzz_input.hpp"

using ivro::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = ivro::fuzz::as_text(data, size);
  const std::string literal = ivro::json_string_literal(text);
  require(literal.size() >= 2 && literal.front() == '"' && literal.back() == '"', "a literal is quoted");
  for (char c : literal) require(static_cast<unsigned char>(c) >= 0x20, "a literal holds no control character");
  // A JSON reader takes UTF-8 only; any other text is passed through byte for byte.
  if (!ivro::utf8::is_valid(text)) return 0;
  const nlohmann::json read = nlohmann::json::parse(literal, nullptr, false);
  require(read.is_string() && read.get<std::string>() == text, "a literal reads back as the text");
  return 0;
}
