// Our URL parser against the URL test data, read at test time: the web-platform-tests data
// (tests/data/wpt/) and our own inputs with the web view's answers (tests/data/), failure where
// expected, otherwise href, origin and every component the data gives.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/url/url.hpp"
#include "support/temp_dir.hpp"
#include "support/url_test_data.hpp"

namespace {

using ivro::testing::UrlTestEntry;
using nlohmann::json;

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

json our_answer(const UrlTestEntry& entry) {
  const ExactBuffer input_bytes(entry.input);
  if (!entry.base) return ivro::testing::url_answer(ivro::url::parse(input_bytes.view()));
  const ExactBuffer base_bytes(*entry.base);
  const auto base = ivro::url::parse(base_bytes.view());
  if (!base) return ivro::testing::url_answer(std::unexpected("base URL failed to parse"));
  return ivro::testing::url_answer(ivro::url::parse(input_bytes.view(), &*base));
}

struct DataFile {
  const char* name;
  std::expected<std::vector<UrlTestEntry>, std::string> (*read)();
  std::size_t at_least;  // fewer entries mean a truncated file
};

const DataFile data_files[] = {
    {"wpt", &ivro::testing::read_wpt_url_test_data, 500},
    {"more", [] { return ivro::testing::read_url_test_data(ivro::testing::more_url_test_data_file()); }, 400},
};

class UrlTestDataTest : public ::testing::TestWithParam<DataFile> {};

TEST_P(UrlTestDataTest, OurParserPassesEveryEntry) {
  const auto entries = GetParam().read();
  ASSERT_TRUE(entries.has_value()) << entries.error();
  EXPECT_GE(entries->size(), GetParam().at_least) << "the test data looks truncated";
  std::string report;
  int failing = 0;
  for (const UrlTestEntry& entry : *entries) {
    const auto differences = ivro::testing::answer_differences(entry, our_answer(entry));
    if (differences.empty()) continue;
    ++failing;
    report += entry.where + ": input " + json(entry.input).dump() + " base " +
              (entry.base ? json(*entry.base).dump() : "null") + "\n";
    for (const auto& difference : differences) report += "    " + difference + "\n";
  }
  EXPECT_EQ(failing, 0) << failing << " of " << entries->size() << " entries fail:\n" << report;
}

INSTANTIATE_TEST_SUITE_P(Files, UrlTestDataTest, ::testing::ValuesIn(data_files),
                         [](const ::testing::TestParamInfo<DataFile>& param_info) { return param_info.param.name; });

// A data file that cannot be used stops the test with the file's path and the reason, not with a
// bare message of the JSON reader.
TEST(UrlTestData, AFileThatCannotBeUsedIsNamed) {
  const ivro::testing::TempDir dir;
  struct Case {
    const char* file_name;
    const char* text;  // nullptr: no such file
    const char* reason;
  };
  const Case cases[] = {
      {"missing.json", nullptr, "cannot open"},
      {"not_json.json", "[{\"input\": ", "is not valid JSON"},
      {"object.json", "{\"input\": \"http://a/\"}", "is not a JSON array"},
      {"no_input.json", "[\"comment\", {\"base\": null, \"failure\": true}]", "#1 has no input"},
      {"no_base.json", "[{\"input\": \"http://a/\", \"failure\": true}]", "#0 has no base"},
      {"no_expectation.json", "[{\"input\": \"http://a/\", \"base\": null}]",
       "#0 expects neither a failure nor an href"},
  };
  for (const Case& c : cases) {
    const auto file = dir.path() / c.file_name;
    if (c.text != nullptr) std::ofstream(file, std::ios::binary) << c.text;
    const auto entries = ivro::testing::read_url_test_data(file);
    ASSERT_FALSE(entries.has_value()) << c.file_name;
    EXPECT_NE(entries.error().find(file.string()), std::string::npos) << entries.error();
    EXPECT_NE(entries.error().find(c.reason), std::string::npos) << entries.error();
  }
}

}  // namespace
