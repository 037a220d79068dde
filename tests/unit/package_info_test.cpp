#include "core/identity/package_info.hpp"

#include <gtest/gtest.h>

namespace ivro {
namespace {

TEST(PackageInfo, CarriesTheManifestIdentity) {
  auto info = build_package_info();
  ASSERT_TRUE(info.has_value()) << info.error();
  EXPECT_EQ(info->name, "IVRO");
  EXPECT_EQ(to_string(info->version), "4.3.0");
  EXPECT_EQ(info->version.major, 4u);
  EXPECT_EQ(info->version.minor, 3u);
  EXPECT_EQ(info->package_name, "ivro-desktop");
  EXPECT_EQ(info->authors, "Veska Studio");
  EXPECT_EQ(info->description, "IVRO desktop client");
}

TEST(SemanticVersion, RoundTripsPreReleaseAndBuild) {
  for (std::string_view text : {"0.0.1", "10.20.30", "1.0.0-rc.1", "1.0.0+build.5", "1.0.0-alpha-1+sha.9"}) {
    auto parsed = parse_semantic_version(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(to_string(*parsed), text);
  }
}

TEST(SemanticVersion, RejectsMalformedText) {
  for (std::string_view text : {"", "4", "4.3", "4.3.0.1", "04.3.0", "4.3.x", "4.3.0-", "4.3.0+", "4..0", "4.3.0-a..b"}) {
    EXPECT_FALSE(parse_semantic_version(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace ivro
