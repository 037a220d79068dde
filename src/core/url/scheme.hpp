#pragma once

// The special schemes and their default ports.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ivro::url::detail {

struct SpecialScheme {
  std::string_view name;
  std::optional<std::uint16_t> default_port;
};

inline constexpr std::array<SpecialScheme, 6> special_schemes{{
    {"ftp", 21},
    {"file", std::nullopt},
    {"http", 80},
    {"https", 443},
    {"ws", 80},
    {"wss", 443},
}};

constexpr bool is_special_scheme(std::string_view scheme) {
  for (const auto& special : special_schemes) {
    if (special.name == scheme) return true;
  }
  return false;
}

// The default port of a scheme: null for "file" and for every scheme that is not special.
constexpr std::optional<std::uint16_t> default_port(std::string_view scheme) {
  for (const auto& special : special_schemes) {
    if (special.name == scheme) return special.default_port;
  }
  return std::nullopt;
}

static_assert(is_special_scheme("file") && !is_special_scheme("blob") && !is_special_scheme("HTTP"));
static_assert(default_port("wss") == 443 && !default_port("file") && !default_port("foo"));

}  // namespace ivro::url::detail
