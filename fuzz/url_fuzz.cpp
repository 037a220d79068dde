// The URL parser. An input with a line feed is a base URL, then the input parsed against it
// (the parser drops line feeds inside a URL anyway).
#include <optional>

#include "core/text/utf8.hpp"
#include "core/url/url.hpp"
#include "fuzz_input.hpp"

using ivro::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = ivro::fuzz::as_text(data, size);
  std::optional<ivro::url::Url> base;
  if (const auto line_end = input.find('\n'); line_end != std::string_view::npos) {
    auto parsed_base = ivro::url::parse(input.substr(0, line_end));
    if (!parsed_base) return 0;
    base = std::move(*parsed_base);
    input.remove_prefix(line_end + 1);
  }
  auto url = ivro::url::parse(input, base ? &*base : nullptr);
  if (!url) return 0;

  const std::string href = url->href();
  require(ivro::utf8::is_ascii(href), "a serialised URL is ASCII");
  require(ivro::utf8::is_ascii(url->origin()), "a serialised origin is ASCII");
  auto again = ivro::url::parse(href);
  require(again.has_value() && again->href() == href, "a URL's serialisation parses back to itself");
  return 0;
}
