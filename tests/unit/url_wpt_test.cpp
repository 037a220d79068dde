// The web-platform-tests URL data (urltestdata.json) against our URL parser: every entry, read at
// test time, failure where expected, otherwise href, origin and every component.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/url/url.hpp"

namespace {

using nlohmann::json;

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

json read_test_data() {
  std::ifstream file(IVRO_SHARED_DIR "/wpt/urltestdata.json", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return json::parse(replace_lone_surrogate_escapes(text.str()));
}

// The text copied into a heap block of exactly its size, so that the sanitizers see any read past
// its end.
class ExactBuffer {
 public:
  explicit ExactBuffer(const std::string& text) : size_(text.size()), bytes_(new char[text.size()]) {
    std::memcpy(bytes_.get(), text.data(), size_);
  }
  [[nodiscard]] std::string_view view() const { return {bytes_.get(), size_}; }

 private:
  std::size_t size_;
  std::unique_ptr<char[]> bytes_;
};

// The data predates the Standard's 2025 change that put U+005E (^) into the path percent-encode
// set; these two entries have a "^" in their path, which is now "%5E" (as current web engines give).
struct AdjustedExpectation {
  std::string_view input;
  std::string_view href;
  std::string_view pathname;
};
constexpr AdjustedExpectation caret_in_path[] = {
    {R"(foo://host/ !"$%&'()*+,-./:;<=>@[\]^_`{|}~)", R"(foo://host/%20!%22$%&'()*+,-./:;%3C=%3E@[\]%5E_%60%7B|%7D~)",
     R"(/%20!%22$%&'()*+,-./:;%3C=%3E@[\]%5E_%60%7B|%7D~)"},
    {R"(wss://host/ !"$%&'()*+,-./:;<=>@[\]^_`{|}~)", R"(wss://host/%20!%22$%&'()*+,-./:;%3C=%3E@[/]%5E_%60%7B|%7D~)",
     R"(/%20!%22$%&'()*+,-./:;%3C=%3E@[/]%5E_%60%7B|%7D~)"},
};

std::string getter(const ivro::url::Url& url, const std::string& name) {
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

// What is wrong with our answer for one entry, or nothing.
std::vector<std::string> check_entry(json entry, int& adjusted) {
  const std::string input = entry["input"].get<std::string>();
  for (const auto& adjustment : caret_in_path) {
    if (input == adjustment.input) {
      entry["href"] = adjustment.href;
      entry["pathname"] = adjustment.pathname;
      ++adjusted;
    }
  }

  const ExactBuffer input_bytes(input);
  std::expected<ivro::url::Url, std::string> url = std::unexpected("base URL failed to parse");
  if (entry["base"].is_null()) {
    url = ivro::url::parse(input_bytes.view());
  } else {
    const ExactBuffer base_bytes(entry["base"].get<std::string>());
    const auto base = ivro::url::parse(base_bytes.view());
    if (base) url = ivro::url::parse(input_bytes.view(), &*base);
  }

  std::vector<std::string> problems;
  const bool failure_expected = entry.value("failure", false);
  if (failure_expected) {
    if (url) problems.push_back("expected failure, got " + url->href());
    return problems;
  }
  if (!url) return {"unexpected failure: " + url.error()};
  for (const char* name : {"href", "origin", "protocol", "username", "password", "host", "hostname", "port",
                           "pathname", "search", "hash"}) {
    if (!entry.contains(name)) continue;
    const auto expected = entry[name].get<std::string>();
    const auto actual = getter(*url, name);
    if (expected != actual) problems.push_back(std::string(name) + ": expected " + json(expected).dump() + ", got " + json(actual).dump());
  }
  return problems;
}

TEST(UrlWpt, EveryEntryOfUrlTestDataPasses) {
  const json data = read_test_data();
  int entries = 0;
  int adjusted = 0;
  std::string report;
  int failing = 0;
  for (std::size_t index = 0; index < data.size(); ++index) {
    const json& entry = data[index];
    if (!entry.is_object()) continue;  // plain strings are comments
    ++entries;
    const auto problems = check_entry(entry, adjusted);
    if (problems.empty()) continue;
    ++failing;
    report += "#" + std::to_string(index) + " input " + entry["input"].dump() + " base " + entry["base"].dump() + "\n";
    for (const auto& problem : problems) report += "    " + problem + "\n";
  }
  EXPECT_GT(entries, 500) << "the test data looks truncated";
  EXPECT_EQ(adjusted, 2) << "the two entries with '^' in their path were not both found";
  EXPECT_EQ(failing, 0) << failing << " of " << entries << " entries fail:\n" << report;
}

}  // namespace
