/*
 * Parses version text strictly and builds the package record from the identity constants. The
 * parser peels the optional parts off the end, build metadata and then pre-release, until only the
 * three numbers remain. to_string puts the parts back in the same order, so a parsed version
 * prints as the text it came from.
 */
#include "core/identity/package_info.hpp"

#include <charconv>

#include "ivro/identity.hpp"

namespace ivro {
namespace {

// The dot is accepted here so that a dotted list can be checked in one pass; valid_identifiers
// rules out empty items.
bool is_identifier_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.';
}

bool valid_identifiers(std::string_view text) {
  if (text.empty() || text.front() == '.' || text.back() == '.' || text.find("..") != std::string_view::npos) {
    return false;
  }
  for (char c : text) {
    if (!is_identifier_char(c)) return false;
  }
  return true;
}

// A numeric part: digits only, no leading zero unless it is "0".
std::expected<std::uint64_t, std::string> parse_number(std::string_view part) {
  if (part.empty() || (part.size() > 1 && part.front() == '0')) {
    return std::unexpected("invalid version number '" + std::string(part) + "'");
  }
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  // from_chars stops at the first character that isn't a digit, so "3x" is caught by the end
  // check, and a value beyond 64 bits by the error code.
  if (error != std::errc{} || end != part.data() + part.size()) {
    return std::unexpected("invalid version number '" + std::string(part) + "'");
  }
  return value;
}

}  // namespace

std::expected<SemanticVersion, std::string> parse_semantic_version(std::string_view text) {
  SemanticVersion version;
  // The build part goes first because it may contain a dash: "1.2.3-rc.1+b-7" gives build "b-7",
  // then pre-release "rc.1", then "1.2.3".
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    version.build = text.substr(plus + 1);
    text = text.substr(0, plus);
    if (!valid_identifiers(version.build)) return std::unexpected("invalid build metadata");
  }
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    version.pre_release = text.substr(dash + 1);
    text = text.substr(0, dash);
    if (!valid_identifiers(version.pre_release)) return std::unexpected("invalid pre-release");
  }
  std::uint64_t* fields[] = {&version.major, &version.minor, &version.patch};
  for (std::size_t i = 0; i < 3; ++i) {
    auto dot = text.find('.');
    if ((i < 2) == (dot == std::string_view::npos)) {
      return std::unexpected("a version needs major.minor.patch");
    }
    // With no dot left, npos makes substr take the whole remainder.
    auto number = parse_number(text.substr(0, dot));
    if (!number) return std::unexpected(number.error());
    *fields[i] = *number;
    text = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  }
  return version;
}

std::string to_string(const SemanticVersion& version) {
  std::string text =
      std::to_string(version.major) + "." + std::to_string(version.minor) + "." + std::to_string(version.patch);
  if (!version.pre_release.empty()) text += "-" + version.pre_release;
  if (!version.build.empty()) text += "+" + version.build;
  return text;
}

std::expected<PackageInfo, std::string> build_package_info() {
  // A malformed version constant surfaces here at run time, as an error.
  auto version = parse_semantic_version(identity::version);
  if (!version) return std::unexpected(version.error());
  return PackageInfo{
      .name = std::string(identity::product_name),
      .version = *version,
      .authors = std::string(identity::authors),
      .description = std::string(identity::description),
      .package_name = std::string(identity::package_name),
  };
}

}  // namespace ivro
