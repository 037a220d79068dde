#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>

#include "core/url/ipv6.hpp"

namespace ivro::url::detail {

struct Ipv4Address {
  std::uint32_t value = 0;
};

// A host: a domain, an opaque host or the empty host (all ASCII strings), or an IP address.
using Host = std::variant<std::string, Ipv4Address, Ipv6Address>;

// The host parser. `input` is UTF-8; `is_opaque` is true for URLs that are not special.
[[nodiscard]] std::expected<Host, std::string> parse_host(std::string_view input, bool is_opaque);

// The host serializer.
[[nodiscard]] std::string serialize_host(const Host& host);

}  // namespace ivro::url::detail
