// Inputs that are not well-formed UTF-8, which the JSON test data cannot hold: the parser reads them
// as the Encoding Standard's UTF-8 decoder does, each ill-formed subsequence becoming U+FFFD.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "core/url/url.hpp"

namespace {

struct ByteCase {
  std::string_view input;
  std::string_view href;  // empty: the parse fails
};

// Names the case by its input, bytes >= 0x80 as \xNN.
void PrintTo(const ByteCase& test, std::ostream* out) {
  static constexpr std::string_view hex = "0123456789ABCDEF";
  for (char c : test.input) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      *out << c;
    } else {
      *out << "\\x" << hex[byte >> 4] << hex[byte & 0xF];
    }
  }
}

constexpr std::string_view fffd = "%EF%BF%BD";

class UrlByteInput : public testing::TestWithParam<ByteCase> {};

TEST_P(UrlByteInput, ReadsIllFormedUtf8AsReplacementCharacters) {
  const ByteCase& test = GetParam();
  // An exactly-sized heap copy, so that the sanitizers see a read past the end.
  const auto bytes = std::make_unique<char[]>(test.input.size());
  std::memcpy(bytes.get(), test.input.data(), test.input.size());
  const auto url = ivro::url::parse(std::string_view(bytes.get(), test.input.size()));
  if (test.href.empty()) {
    EXPECT_FALSE(url.has_value()) << url->href();
  } else {
    ASSERT_TRUE(url.has_value()) << url.error();
    EXPECT_EQ(url->href(), test.href);
  }
}

const std::string lone_byte = "http://a/" + std::string(fffd) + "x";
const std::string truncated_at_end = "http://a/" + std::string(fffd);
const std::string surrogate = "http://a/" + std::string(fffd) + std::string(fffd) + std::string(fffd);
const std::string overlong = "http://a/" + std::string(fffd) + std::string(fffd);
const std::string query_and_fragment = "http://a/?" + std::string(fffd) + "#" + std::string(fffd);
const std::string opaque_path = "sc:" + std::string(fffd) + "a";
const std::string beyond_u10ffff =
    "sc:" + std::string(fffd) + std::string(fffd) + std::string(fffd) + std::string(fffd) + "a";

INSTANTIATE_TEST_SUITE_P(IllFormedSequences, UrlByteInput,
                         testing::Values(ByteCase{"http://a/\xFFx", lone_byte},
                                         // A sequence cut short by the end of input is one replacement character.
                                         ByteCase{"http://a/\xE2\x82", truncated_at_end},
                                         ByteCase{"http://a/\xE2\x82x", lone_byte},
                                         // An encoded surrogate and an overlong form: every byte is its own error.
                                         ByteCase{"http://a/\xED\xA0\x80", surrogate},
                                         ByteCase{"http://a/\xC0\xAF", overlong},
                                         ByteCase{"http://a/?\xFF#\x80", query_and_fragment},
                                         // Above U+10FFFF: every byte is its own error.
                                         ByteCase{"sc:\xF4\x90\x80\x80"
                                                  "a",
                                                  beyond_u10ffff},
                                         ByteCase{"sc:\xF5"
                                                  "a",
                                                  opaque_path},
                                         // Well-formed four-byte UTF-8 is kept and percent-encoded.
                                         ByteCase{"http://a/\xF0\x9F\x98\x80", "http://a/%F0%9F%98%80"},
                                         // U+FFFD is not allowed in a domain.
                                         ByteCase{"http://\xFF/", ""}, ByteCase{"http://a\xE2\x82.com/", ""}));

}  // namespace
