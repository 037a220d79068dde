#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace ivro::url::detail {

// The URL Standard's domain parser with beStrict false ("domain to ASCII"): `domain` is a UTF-8
// scalar value string; the answer is the lower-case ASCII domain, or failure.
[[nodiscard]] std::expected<std::string, std::string> domain_to_ascii(std::string_view domain);

}  // namespace ivro::url::detail
