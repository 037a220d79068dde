// Our URL parser against the web view's own, input by input: the built-in page normalises
// addresses with the web view's parser while the program uses ours, so both must answer alike.
// Every entry of the web-platform-tests URL data, every address of the shared address cases (as
// the server-address rules hand it to the parser) and a list of inputs of our own is parsed on
// both sides; href, origin and every component must agree, and a failure must meet a failure.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "blank_page_script.hpp"
#include "core/url/url.hpp"
#include "core/text/white_space.hpp"
#include "support/url_test_data.hpp"

namespace {

using nlohmann::json;

struct Case {
  std::string origin_of_case;  // where the input comes from, for the report
  std::string input;
  std::optional<std::string> base;
};

constexpr std::string_view kComponents[] = {"href", "origin", "protocol", "username", "password", "host",
                                            "hostname", "port", "pathname", "search", "hash"};

std::vector<Case> url_test_data_cases() {
  const json data = ivro::testing::read_url_test_data(IVRO_SHARED_DIR "/wpt/urltestdata.json");
  std::vector<Case> cases;
  for (std::size_t index = 0; index < data.size(); ++index) {
    const json& entry = data[index];
    if (!entry.is_object()) continue;  // plain strings are comments
    std::optional<std::string> base;
    if (!entry["base"].is_null()) base = entry["base"].get<std::string>();
    cases.push_back({"urltestdata.json #" + std::to_string(index), entry["input"].get<std::string>(), base});
  }
  return cases;
}

bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view lower_prefix) {
  if (text.size() < lower_prefix.size()) return false;
  for (std::size_t i = 0; i < lower_prefix.size(); ++i) {
    const char c = text[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lower_prefix[i]) return false;
  }
  return true;
}

// The text that the server-address rules hand to the URL parser: trimmed, and with "https://" in
// front unless it already names http or https. Texts that are empty once trimmed never reach it.
std::vector<Case> server_address_cases() {
  std::ifstream file(IVRO_SOURCE_DIR "/tests/data/server_address_cases.json", std::ios::binary);
  const json data = json::parse(file);
  std::vector<Case> cases;
  for (const json& entry : data.at("cases")) {
    const std::string typed = entry.at("input").get<std::string>();
    const std::string_view trimmed = ivro::trim_white_space(typed);
    if (trimmed.empty()) continue;
    std::string text(trimmed);
    if (!starts_with_ignoring_ascii_case(text, "http://") && !starts_with_ignoring_ascii_case(text, "https://")) {
      text.insert(0, "https://");
    }
    cases.push_back({"server_address_cases.json " + json(typed).dump(), text, std::nullopt});
  }
  return cases;
}

// Inputs of our own, each parsed on its own and against the file's base.
std::vector<Case> more_url_inputs() {
  std::ifstream file(IVRO_SOURCE_DIR "/tests/webview_url/more_url_inputs.json", std::ios::binary);
  const json data = json::parse(file);
  const std::string base = data.at("base").get<std::string>();
  std::vector<Case> cases;
  for (const json& input : data.at("inputs")) {
    cases.push_back({"more_url_inputs.json", input.get<std::string>(), std::nullopt});
    cases.push_back({"more_url_inputs.json", input.get<std::string>(), base});
  }
  return cases;
}

// One script for every case, answering a JSON array with, per case, the components or the
// failure. The inputs travel as a JSON literal in pure ASCII, so no text of theirs can change what
// the script does.
std::string comparison_script(const std::vector<Case>& cases) {
  json pairs = json::array();
  for (const Case& c : cases) pairs.push_back(json::array({c.input, c.base ? json(*c.base) : json(nullptr)}));
  json names = json::array();
  for (std::string_view name : kComponents) names.push_back(name);
  return "(() => {\n"
         "  const cases = " + pairs.dump(-1, ' ', true) + ";\n"
         "  const names = " + names.dump() + ";\n"
         "  return JSON.stringify(cases.map(([input, base]) => {\n"
         "    try {\n"
         "      const url = base === null ? new URL(input) : new URL(input, base);\n"
         "      return Object.fromEntries(names.map((name) => [name, url[name]]));\n"
         "    } catch (error) {\n"
         "      return { failure: String(error) };\n"
         "    }\n"
         "  }));\n"
         "})()";
}


// Our answer in the script's form.
json our_answer(const Case& c) {
  std::expected<ivro::url::Url, std::string> url = std::unexpected("base URL failed to parse");
  if (!c.base) {
    url = ivro::url::parse(c.input);
  } else if (const auto base = ivro::url::parse(*c.base)) {
    url = ivro::url::parse(c.input, &*base);
  }
  if (!url) return {{"failure", url.error()}};
  json answer = json::object();
  for (std::string_view name : kComponents) answer[std::string(name)] = ivro::testing::url_component(*url, name);
  return answer;
}

bool answers_agree(const json& ours, const json& theirs) {
  const bool we_fail = ours.contains("failure");
  const bool they_fail = theirs.contains("failure");
  if (we_fail || they_fail) return we_fail == they_fail;  // the descriptions differ by design
  // The URL Standard leaves the origin of a file URL to the implementation ("when in doubt, an
  // opaque origin"): ours is opaque, "null"; the web view's is "file://".
  if (ours.at("protocol") == "file:") {
    json ours_but_origin = ours;
    json theirs_but_origin = theirs;
    ours_but_origin.erase("origin");
    theirs_but_origin.erase("origin");
    return ours_but_origin == theirs_but_origin;
  }
  return ours == theirs;
}

TEST(WebViewUrl, OurParserAnswersAsTheWebView) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display: run under xvfb-run";

  std::vector<Case> cases = url_test_data_cases();
  ASSERT_GT(cases.size(), 500u) << "the URL test data looks truncated";
  const std::vector<Case> addresses = server_address_cases();
  ASSERT_GT(addresses.size(), 20u) << "the address cases look truncated";
  cases.insert(cases.end(), addresses.begin(), addresses.end());
  const std::vector<Case> more = more_url_inputs();
  cases.insert(cases.end(), more.begin(), more.end());

  const auto output = ivro::testing::run_in_blank_page(comparison_script(cases), std::chrono::seconds(60));
  ASSERT_TRUE(output.has_value()) << output.error();
  const json answers = json::parse(*output);
  ASSERT_TRUE(answers.is_array());
  ASSERT_EQ(answers.size(), cases.size());

  std::string report;
  int mismatches = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const json ours = our_answer(cases[i]);
    if (answers_agree(ours, answers[i])) continue;
    ++mismatches;
    report += cases[i].origin_of_case + ": input " + json(cases[i].input).dump() + " base " +
              (cases[i].base ? json(*cases[i].base).dump() : "null") + "\n    ours:     " + ours.dump() +
              "\n    web view: " + answers[i].dump() + "\n";
  }
  EXPECT_EQ(mismatches, 0) << mismatches << " of " << cases.size() << " inputs differ:\n" << report;
}

}  // namespace
