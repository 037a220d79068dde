// The web-platform-tests URL data (urltestdata.json) against our URL parser: every entry, read at
// test time, failure where expected, otherwise href, origin and every component.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/url/url.hpp"
#include "support/url_test_data.hpp"

namespace {

using nlohmann::json;

json read_test_data() { return ivro::testing::read_url_test_data(IVRO_SHARED_DIR "/wpt/urltestdata.json"); }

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

// Entries whose expectation the current Standard has changed since the data was written. Each one
// replaces the listed members of the entry (and its "failure" member, if the entry gets an href).
struct Adjustment {
  std::string_view input;
  json expected;
};

const std::vector<Adjustment>& adjustments() {
  static const std::vector<Adjustment> table = {
      // U+005E (^) joined the path percent-encode set in 2025; the path's "^" is now "%5E".
      {R"(foo://host/ !"$%&'()*+,-./:;<=>@[\]^_`{|}~)",
       {{"href", R"(foo://host/%20!%22$%&'()*+,-./:;%3C=%3E@[\]%5E_%60%7B|%7D~)"},
        {"pathname", R"(/%20!%22$%&'()*+,-./:;%3C=%3E@[\]%5E_%60%7B|%7D~)"}}},
      {R"(wss://host/ !"$%&'()*+,-./:;<=>@[\]^_`{|}~)",
       {{"href", R"(wss://host/%20!%22$%&'()*+,-./:;%3C=%3E@[/]%5E_%60%7B|%7D~)"},
        {"pathname", R"(/%20!%22$%&'()*+,-./:;%3C=%3E@[/]%5E_%60%7B|%7D~)"}}},
  };
  return table;
}


// What is wrong with our answer for one entry, or nothing.
std::vector<std::string> check_entry(json entry, int& adjusted) {
  const std::string input = entry["input"].get<std::string>();
  for (const auto& adjustment : adjustments()) {
    if (input != adjustment.input) continue;
    if (adjustment.expected.contains("href")) entry.erase("failure");
    entry.update(adjustment.expected);
    ++adjusted;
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
    const auto actual = ivro::testing::url_component(*url, name);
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
  EXPECT_EQ(static_cast<std::size_t>(adjusted), adjustments().size()) << "an adjusted entry is missing from the data";
  EXPECT_EQ(failing, 0) << failing << " of " << entries << " entries fail:\n" << report;
}

}  // namespace
