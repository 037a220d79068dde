#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace ivro::url::detail {

using Ipv6Address = std::array<std::uint16_t, 8>;

// The IPv6 parser: eight 16-bit pieces, "::" compression, an embedded dotted IPv4 at the end.
// `input` is the text between the brackets.
[[nodiscard]] std::expected<Ipv6Address, std::string> parse_ipv6(std::string_view input);

// The IPv6 serializer (without brackets): lowercase hex, the longest run of two or more zero pieces
// compressed to "::".
[[nodiscard]] std::string serialize_ipv6(const Ipv6Address& address);

}  // namespace ivro::url::detail
