#include "core/text/white_space.hpp"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <string>
#include <string_view>

#include "core/text/utf8.hpp"

namespace ivro {
namespace {

TEST(WhiteSpace, MatchesTheUnicodePropertyForEveryCodePoint) {
  int members = 0;
  for (char32_t code_point = 0; code_point <= 0x10FFFF; ++code_point) {
    const bool expected = u_isUWhiteSpace(static_cast<UChar32>(code_point)) != 0;
    ASSERT_EQ(is_white_space(code_point), expected) << std::hex << static_cast<unsigned>(code_point);
    members += expected ? 1 : 0;
  }
  EXPECT_EQ(members, 25);
}

struct TrimCase {
  std::string_view text;
  std::string_view trimmed;
};

class TrimWhiteSpace : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimWhiteSpace, DropsWhiteSpaceAtBothEndsOnly) {
  EXPECT_EQ(trim_white_space(GetParam().text), GetParam().trimmed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrimWhiteSpace,
    ::testing::Values(TrimCase{"", ""}, TrimCase{"  \t\n\v\f\r ", ""}, TrimCase{"  server.example  ", "server.example"},
                      TrimCase{"\u3000server.example\u3000", "server.example"},  // ideographic space
                      TrimCase{"\u00A0a b\u00A0", "a b"},    // no-break space; the inner space stays
                      TrimCase{"\u2028\u2029x\u0085", "x"},  // line and paragraph separators, NEL
                      TrimCase{"\u1680\u2000\u200A\u202F\u205Fx\u2007", "x"},
                      TrimCase{"\uFEFFx\uFEFF", "\uFEFFx\uFEFF"},  // the byte-order mark is not white space
                      TrimCase{"\u200Bx\u200B", "\u200Bx\u200B"},  // nor is the zero-width space
                      TrimCase{"\u180Ex", "\u180Ex"},              // nor, since Unicode 6.3, U+180E
                      TrimCase{"x\u3000y", "x\u3000y"},
                      TrimCase{"\xFF x \xFF", "\xFF x \xFF"},        // invalid bytes end the trimming
                      TrimCase{" \xC2 x", "\xC2 x"},                 // a truncated sequence is not trimmed
                      TrimCase{"x \xE3\x80", "x \xE3\x80"},          // U+3000 cut short at the end
                      TrimCase{"\xC0\xA0x", "\xC0\xA0x"},            // overlong form of U+0020
                      TrimCase{" \xED\xA0\x80 ", "\xED\xA0\x80"}));  // a surrogate, kept; the spaces go

TEST(Utf8, RefusesMalformedText) {
  for (std::string_view text : {"\x80", "\xC2", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                "\xF8\x88\x80\x80\x80", "ok\xFF"}) {
    EXPECT_FALSE(utf8::is_valid(text)) << testing::PrintToString(std::string(text));
  }
  for (std::string_view text : {"", "plain", "b\u00FCcher", "\u3000", "\U0010FFFF", "\uFEFF"}) {
    EXPECT_TRUE(utf8::is_valid(text)) << text;
  }
}

}  // namespace
}  // namespace ivro
