// The web view's URL parser against the same expectations as ours: the built-in page normalises
// addresses with the web view's parser while the program uses ours, so both must answer alike.
// The web view meets the URL test data (the web-platform-tests data and our own inputs, the table
// that url_wpt_test holds our parser to); on the addresses of the shared address cases, as the
// server-address rules hand them to the parser, our parser and the web view are compared
// directly, since those have no URL expectations of their own.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/address/server_address.hpp"
#include "core/url/url.hpp"
#include "support/url_test_data.hpp"
#include "web_view_url_answers.hpp"

namespace {

using ivro::testing::UrlInput;
using ivro::testing::UrlTestEntry;
using nlohmann::json;

std::string describe(const UrlInput& input) {
  return "input " + json(input.input).dump() + " base " + (input.base ? json(*input.base).dump() : "null");
}

// The text that the server-address rules hand to the URL parser, for every typed address that
// reaches it.
std::vector<UrlInput> server_address_inputs() {
  std::ifstream file(IVRO_TEST_DATA_DIR "/server_address_cases.json", std::ios::binary);
  const json data = json::parse(file, nullptr, false);
  if (data.is_discarded()) return {};
  std::vector<UrlInput> inputs;
  for (const json& entry : data.at("cases")) {
    auto text = ivro::server_url_parser_input(entry.at("input").get<std::string>());
    if (text) inputs.push_back({std::move(*text), std::nullopt});
  }
  return inputs;
}

class WebViewUrl : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = gtk_init_check(nullptr, nullptr); }
  void SetUp() override { ASSERT_TRUE(display_) << "no display: run under xvfb-run"; }

 private:
  static inline bool display_ = false;
};

TEST_F(WebViewUrl, AnswersAsTheUrlTestData) {
  auto entries = ivro::testing::read_wpt_url_test_data();
  ASSERT_TRUE(entries.has_value()) << entries.error();
  ASSERT_GT(entries->size(), 500u) << "the URL test data looks truncated";
  const auto more = ivro::testing::read_url_test_data(ivro::testing::more_url_test_data_file());
  ASSERT_TRUE(more.has_value()) << more.error();
  ASSERT_GT(more->size(), 400u) << "our URL test data looks truncated";
  entries->insert(entries->end(), more->begin(), more->end());

  const auto answers = ivro::testing::web_view_url_answers({entries->begin(), entries->end()});
  ASSERT_TRUE(answers.has_value()) << answers.error();

  std::string report;
  int failing = 0;
  for (std::size_t i = 0; i < entries->size(); ++i) {
    const UrlTestEntry& entry = (*entries)[i];
    const auto differences = ivro::testing::answer_differences(entry, (*answers)[i]);
    if (differences.empty()) continue;
    ++failing;
    report += entry.where + ": " + describe(entry) + "\n";
    for (const auto& difference : differences) report += "    " + difference + "\n";
  }
  EXPECT_EQ(failing, 0) << failing << " of " << entries->size() << " entries fail in the web view:\n" << report;
}

TEST_F(WebViewUrl, OurParserAnswersAsTheWebViewOnServerAddresses) {
  const std::vector<UrlInput> inputs = server_address_inputs();
  ASSERT_GT(inputs.size(), 20u) << "the address cases look truncated";

  const auto answers = ivro::testing::web_view_url_answers(inputs);
  ASSERT_TRUE(answers.has_value()) << answers.error();

  std::string report;
  int mismatches = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const json ours = ivro::testing::url_answer(ivro::url::parse(inputs[i].input));
    const json& theirs = (*answers)[i];
    // A failure must meet a failure; the descriptions differ by design.
    const bool agree = ours.contains("failure") || theirs.contains("failure")
                           ? ours.contains("failure") == theirs.contains("failure")
                           : ours == theirs;
    if (agree) continue;
    ++mismatches;
    report += "server_address_cases.json: " + describe(inputs[i]) + "\n    ours:     " + ours.dump() +
              "\n    web view: " + theirs.dump() + "\n";
  }
  EXPECT_EQ(mismatches, 0) << mismatches << " of " << inputs.size() << " inputs differ:\n" << report;
}

}  // namespace
