#include "support/url_test_data.hpp"

#include <fstream>
#include <sstream>
#include <string>

namespace ivro::testing {
namespace {

// The data was written for an engine whose strings are UTF-16, and a few inputs hold lone
// surrogates ("\uD800"). Such strings reach the URL parser as scalar value strings, with every lone
// surrogate turned into U+FFFD; the JSON reader refuses them outright, so they are turned into
// U+FFFD escapes in the text first. Surrogate pairs are left as they are.
std::string replace_lone_surrogate_escapes(const std::string& text) {
  auto escape_at = [&](std::size_t i) -> int {
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
    return std::stoi(text.substr(i + 2, 4), nullptr, 16);
  };
  auto is_high = [](int unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
  auto is_low = [](int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    const int unit = escape_at(i);
    if (unit >= 0 && is_high(unit) && is_low(escape_at(i + 6))) {
      out.append(text, i, 12);
      i += 11;
    } else if (unit >= 0 && (is_high(unit) || is_low(unit))) {
      out += "\\uFFFD";
      i += 5;
    } else {
      out.append(text, i, 2);  // any other escape, including "\\", is copied whole
      ++i;
    }
  }
  return out;
}

}  // namespace

nlohmann::json read_url_test_data(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  std::stringstream text;
  text << stream.rdbuf();
  return nlohmann::json::parse(replace_lone_surrogate_escapes(text.str()));
}

std::string url_component(const url::Url& url, std::string_view name) {
  if (name == "href") return url.href();
  if (name == "origin") return url.origin();
  if (name == "protocol") return url.protocol();
  if (name == "username") return url.username();
  if (name == "password") return url.password();
  if (name == "host") return url.host();
  if (name == "hostname") return url.hostname();
  if (name == "port") return url.port();
  if (name == "pathname") return url.pathname();
  if (name == "search") return url.search();
  return url.hash();
}

}  // namespace ivro::testing
