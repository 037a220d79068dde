#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace ivro::url::detail {

// The ends-in-a-number checker: whether the last label of an ASCII domain is a number, which makes
// the host parser read the whole domain as an IPv4 address.
[[nodiscard]] bool ends_in_a_number(std::string_view input);

// The IPv4 parser: one to four dot-separated numbers, each decimal, octal ("0" prefix) or
// hexadecimal ("0x" prefix); the last number fills the remaining bytes.
[[nodiscard]] std::expected<std::uint32_t, std::string> parse_ipv4(std::string_view input);

// The IPv4 serializer: dotted decimal.
[[nodiscard]] std::string serialize_ipv4(std::uint32_t address);

}  // namespace ivro::url::detail
