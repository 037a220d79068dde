#include "core/text/json_string_literal.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace ivro {
namespace {

using namespace std::string_literals;

struct Case {
  std::string text;
  std::string literal;
};

TEST(JsonStringLiteral, EscapesOnlyWhatJsonRequires) {
  const Case cases[] = {
      {"", R"("")"},
      {"https://ivro.example.com/a/b", R"("https://ivro.example.com/a/b")"},
      {R"(say "hi")", R"("say \"hi\"")"},
      {R"(C:\path\)", R"("C:\\path\\")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {"a\r\nb", R"("a\r\nb")"},
      {"\x01\x1f\x0b\x1b"s, R"("\u0001\u001f\u000b\u001b")"},
      {"\0x"s, R"("\u0000x")"},
      {"</script><script>alert(1)</script>", R"("</script><script>alert(1)</script>")"},
      {"\x7f", "\"\x7f\""},
      {"ñ · … €", "\"ñ · … €\""},
      {"line\u2028separator\u2029paragraph", "\"line\u2028separator\u2029paragraph\""},
      {"😀", "\"😀\""},
      {"\xff\xfe\xc3 \x80", "\"\xff\xfe\xc3 \x80\""},
      {R"(");alert(1);(")", R"("\");alert(1);(\"")"},
      {"\\\"", R"("\\\"")"},
  };
  for (const auto& [text, literal] : cases) {
    EXPECT_EQ(json_string_literal(text), literal) << "input: " << text;
  }
}

TEST(JsonStringLiteral, EveryControlCharacterHasItsOneForm) {
  for (int code = 0; code < 0x20; ++code) {
    std::string text(1, static_cast<char>(code));
    std::string literal = json_string_literal(text);
    std::string body = literal.substr(1, literal.size() - 2);
    switch (code) {
      case 0x08:
        EXPECT_EQ(body, "\\b");
        break;
      case 0x09:
        EXPECT_EQ(body, "\\t");
        break;
      case 0x0a:
        EXPECT_EQ(body, "\\n");
        break;
      case 0x0c:
        EXPECT_EQ(body, "\\f");
        break;
      case 0x0d:
        EXPECT_EQ(body, "\\r");
        break;
      default: {
        static constexpr char hex[] = "0123456789abcdef";
        EXPECT_EQ(body, std::string("\\u00") + hex[code >> 4] + hex[code & 0xf]) << code;
      }
    }
  }
}

// Whatever the text, a JSON reader gets back exactly that text, and the literal holds no raw
// line break or other control character that could end a script line early.
TEST(JsonStringLiteral, ReadsBackAsTheSameTextWithNoRawControlCharacters) {
  std::string every_ascii;
  for (int code = 0; code < 0x80; ++code) every_ascii += static_cast<char>(code);
  const std::string texts[] = {every_ascii, "\"\\\"\\\\\"", "https://a.example/\"\n\\);x", "é\u2028/\x7f"};
  for (const auto& text : texts) {
    std::string literal = json_string_literal(text);
    for (char c : literal) EXPECT_GE(static_cast<unsigned char>(c), 0x20u) << literal;
    EXPECT_EQ(nlohmann::json::parse(literal).get<std::string>(), text);
  }
}

}  // namespace
}  // namespace ivro
