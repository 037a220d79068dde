/*
 * Builds the start of a save's temporary names and matches whole names against it.
 */
#include "platform/temporary_name.hpp"

#include <algorithm>

namespace ivro::platform {
namespace {

bool is_number(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string temporary_prefix(const std::filesystem::path& target) {
  const std::u8string name = target.filename().u8string();
  return "." + std::string(name.begin(), name.end()) + ".";
}

bool is_temporary_name(std::string_view name, std::string_view prefix) {
  constexpr std::string_view suffix = ".tmp";
  // Equal sizes are refused too, so prefix and suffix cannot overlap and the length computed below
  // is at least one.
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) {
    return false;
  }
  const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  const auto dot = middle.find('.');
  // For prefix ".a.txt.", the name ".a.txt.12.0.tmp" leaves "12.0" and passes; "12.0.1" fails
  // because its second part holds a dot.
  return dot != std::string_view::npos && is_number(middle.substr(0, dot)) && is_number(middle.substr(dot + 1));
}

}  // namespace ivro::platform
