#include "core/text/ascii_case.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace ivro::ascii {
namespace {

struct CaseComparison {
  std::string_view a;
  std::string_view b;
  bool equal;
};

// Only A to Z meet a to z: the bytes around them, and every byte of UTF-8 text, stay apart
// whatever a locale would say (in Latin-1, 0xC4 and 0xE4 are Ä and ä).
TEST(AsciiCase, EqualIgnoringCaseFoldsOnlyAsciiLetters) {
  constexpr CaseComparison cases[] = {
      {"", "", true},
      {".TAR", ".tar", true},
      {"%2E", "%2e", true},
      {"HtTpS://", "https://", true},
      {"@[`{", "@[`{", true},
      {"@", "`", false},
      {"[", "{", false},
      {"\xC4", "\xE4", false},
      {"\xC3\x84", "\xC3\xA4", false},
      {"tar", "tar.", false},
  };
  for (const auto& [a, b, equal] : cases) {
    EXPECT_EQ(equal_ignoring_case(a, b), equal) << a << " / " << b;
    EXPECT_EQ(equal_ignoring_case(b, a), equal) << b << " / " << a;
  }
}

TEST(AsciiCase, StartsWithIgnoringCaseComparesTheOpeningOnly) {
  constexpr CaseComparison cases[] = {
      {"HTTP://ivro.example", "http://", true},
      {"https://", "https://", true},
      {"anything", "", true},
      {"http:/", "http://", false},
      {"htt", "http://", false},
      {"\xC4rger", "\xE4", false},
  };
  for (const auto& [text, prefix, starts] : cases) EXPECT_EQ(starts_with_ignoring_case(text, prefix), starts) << text;
}

TEST(AsciiCase, ChangesEveryLetterAndNoOtherByte) {
  for (int byte = 0; byte < 256; ++byte) {
    const auto c = static_cast<char>(byte);
    const bool upper = byte >= 'A' && byte <= 'Z';
    const bool lower = byte >= 'a' && byte <= 'z';
    EXPECT_EQ(to_lower(c), upper ? static_cast<char>(byte + 32) : c) << byte;
    EXPECT_EQ(to_upper(c), lower ? static_cast<char>(byte - 32) : c) << byte;
  }
}

}  // namespace
}  // namespace ivro::ascii
