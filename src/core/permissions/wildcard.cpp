#include "core/permissions/wildcard.hpp"

#include <cstddef>
#include <optional>

namespace ivro::permissions {
namespace {

struct SetMatch {
  bool matched = false;
  std::size_t end = 0;  // index just past the closing ']'
};

// One member character of a bracket expression; a backslash takes the next one literally.
char read_set_char(std::string_view pattern, std::size_t& i) {
  if (pattern[i] == '\\' && i + 1 < pattern.size()) ++i;
  return pattern[i++];
}

// Reads the bracket expression that starts at pattern[start] == '['. Nothing when it is not
// closed, in which case the '[' stands for itself.
std::optional<SetMatch> match_set(std::string_view pattern, std::size_t start, char c) {
  std::size_t i = start + 1;
  bool negated = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
  if (negated) ++i;
  bool matched = false;
  bool first = true;  // a ']' right after the opening is a member, not the end
  while (i < pattern.size() && (first || pattern[i] != ']')) {
    first = false;
    char low = read_set_char(pattern, i);
    char high = low;
    if (i + 1 < pattern.size() && pattern[i] == '-' && pattern[i + 1] != ']') {
      ++i;
      high = read_set_char(pattern, i);
    }
    auto byte = static_cast<unsigned char>(c);
    if (static_cast<unsigned char>(low) <= byte && byte <= static_cast<unsigned char>(high)) matched = true;
  }
  if (i >= pattern.size()) return std::nullopt;
  return SetMatch{.matched = matched != negated, .end = i + 1};
}

}  // namespace

bool wildcard_match(std::string_view pattern, std::string_view text) {
  std::size_t p = 0;
  std::size_t t = 0;
  // Where to resume after the last '*': greedy matching with one backtrack point is enough,
  // since a later '*' can absorb whatever an earlier one would have taken.
  std::optional<std::size_t> star_pattern;
  std::size_t star_text = 0;
  while (t < text.size()) {
    if (p < pattern.size()) {
      char pc = pattern[p];
      if (pc == '*') {
        star_pattern = ++p;
        star_text = t;
        continue;
      }
      if (pc == '?') {
        ++p;
        ++t;
        continue;
      }
      if (pc == '[') {
        if (auto set = match_set(pattern, p, text[t])) {
          if (set->matched) {
            p = set->end;
            ++t;
            continue;
          }
        } else if (text[t] == '[') {
          ++p;
          ++t;
          continue;
        }
      } else {
        std::size_t width = 1;
        if (pc == '\\' && p + 1 < pattern.size()) {
          pc = pattern[p + 1];
          width = 2;
        }
        if (pc == text[t]) {
          p += width;
          ++t;
          continue;
        }
      }
    }
    if (!star_pattern) return false;
    p = *star_pattern;
    t = ++star_text;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace ivro::permissions
