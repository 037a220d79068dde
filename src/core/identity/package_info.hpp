/*
 * Holds a version as separate parts next to the descriptive texts of the package.
 */
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace ivro {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  // Stored without the leading "-" or "+"; empty means absent, as the parser refuses a bare sign
  // with nothing after it.
  std::string pre_release;
  std::string build;
};

[[nodiscard]] std::expected<SemanticVersion, std::string> parse_semantic_version(std::string_view text);
[[nodiscard]] std::string to_string(const SemanticVersion& version);

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string package_name;
};

// The package information of this build, from the manifest's identity.
[[nodiscard]] std::expected<PackageInfo, std::string> build_package_info();

}  // namespace ivro
