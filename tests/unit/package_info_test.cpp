/*
 * Checks that the identity compiled into the program matches the manifest, and that semantic
 * versions are read and written correctly. The manifest is read again when the test runs, so a
 * program built from older values fails.
 */
#include "core/identity/package_info.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/manifest.hpp"

namespace ivro {
namespace {

// The numbers of a plain "major.minor.patch" text, read without the parser under test.
std::vector<std::uint64_t> version_numbers(const std::string& text) {
  std::vector<std::uint64_t> numbers;
  std::size_t start = 0;
  // For "10.20.30" the parts end at 2, 5 and, with no dot left, at the size, 8; start then becomes
  // 9 and the loop ends. An empty part makes stoull throw, so the text must be plain numbers and
  // dots.
  for (std::size_t dot = text.find('.'); start <= text.size(); dot = text.find('.', start)) {
    if (dot == std::string::npos) dot = text.size();
    numbers.push_back(std::stoull(text.substr(start, dot - start)));
    start = dot + 1;
  }
  return numbers;
}

// What the build compiled into the program, against manifest/app.json read now.
TEST(PackageInfo, CarriesTheManifestIdentity) {
  auto info = build_package_info();
  ASSERT_TRUE(info.has_value()) << info.error();
  const std::pair<std::string, std::string> compiled[] = {{"productName", info->name},
                                                          {"version", to_string(info->version)},
                                                          {"packageName", info->package_name},
                                                          {"authors", info->authors},
                                                          {"description", info->description}};
  for (const auto& [key, value] : compiled) {
    const auto expected = testing::manifest_text(key);
    ASSERT_TRUE(expected.has_value()) << expected.error();
    EXPECT_EQ(value, *expected) << key;
  }
  const auto version = testing::manifest_text("version");
  ASSERT_TRUE(version.has_value()) << version.error();
  // The text comparison above goes through to_string. Comparing the numbers as well catches a
  // parser and a writer whose mistakes cancel each other out.
  const std::vector<std::uint64_t> numbers = {info->version.major, info->version.minor, info->version.patch};
  EXPECT_EQ(numbers, version_numbers(*version));
}

TEST(SemanticVersion, RoundTripsPreReleaseAndBuild) {
  // In the last text the pre-release is "alpha-1": only the first hyphen separates, and the build
  // part starts at the plus sign.
  for (std::string_view text : {"0.0.1", "10.20.30", "1.0.0-rc.1", "1.0.0+build.5", "1.0.0-alpha-1+sha.9"}) {
    auto parsed = parse_semantic_version(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(to_string(*parsed), text);
  }
}

TEST(SemanticVersion, RejectsMalformedText) {
  for (std::string_view text :
       {"", "4", "4.3", "4.3.0.1", "04.3.0", "4.3.x", "4.3.0-", "4.3.0+", "4..0", "4.3.0-a..b"}) {
    EXPECT_FALSE(parse_semantic_version(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace ivro
