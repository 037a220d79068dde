/*
 * Checks wildcard_match on one table of pattern, text and expected answer. The whole text has to
 * match, not a part of it, and letter case counts. The rows go from plain labels through '*', '?'
 * and sets to escapes, with a near miss beside many of the matches.
 */
#include "core/permissions/wildcard.hpp"

#include <gtest/gtest.h>

namespace ivro::permissions {
namespace {

struct Case {
  const char* pattern;
  const char* text;
  bool matches;
};

TEST(WildcardMatch, FollowsShellPatternRules) {
  // In "s*t*s" the first '*' can take "e" and the second "ting", which leaves the last 's' of
  // "settings". A ']' straight after '[' belongs to the set, so "[]x]" matches "]", and a
  // backslash at the end stands for itself.
  const Case cases[] = {
      // Without wildcards: exactly one label.
      {"settings", "settings", true},
      {"settings", "Settings", false},
      {"settings", "settings2", false},
      {"settings", "setting", false},
      {"", "", true},
      {"", "main", false},
      // '*'
      {"*", "", true},
      {"*", "main", true},
      {"set*", "settings", true},
      {"*ings", "settings", true},
      {"s*t*s", "settings", true},
      {"s*x*s", "settings", false},
      {"*a*b*c", "aXbYaZbc", true},
      {"*a*b*c", "aXbYaZbcd", false},
      {"**", "x", true},
      {"https://*.example.com/*", "https://a.b.example.com/x/y", true},
      {"https://*.example.com/*", "https://example.com.evil.net/", false},
      // '?'
      {"?", "", false},
      {"?", "a", true},
      {"ma?n", "main", true},
      {"ma?n", "man", false},
      // Sets and ranges.
      {"w[0-9]", "w7", true},
      {"w[0-9]", "wa", false},
      {"w[!0-9]", "wa", true},
      {"w[^0-9]", "w5", false},
      {"[]x]", "]", true},
      {"[a-]", "-", true},
      {"[ab]*", "both", true},
      // An unclosed '[' stands for itself.
      {"[ab", "[ab", true},
      {"[ab", "a", false},
      // Backslash escapes.
      {"\\*", "*", true},
      {"\\*", "x", false},
      {"a\\?", "a?", true},
      {"a\\?", "ab", false},
      {"[\\]]", "]", true},
      {"x\\", "x\\", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wildcard_match(c.pattern, c.text), c.matches) << "pattern '" << c.pattern << "' text '" << c.text << "'";
  }
}

}  // namespace
}  // namespace ivro::permissions
