#include "core/url/host.hpp"

#include <algorithm>

#include "core/text/utf8.hpp"
#include "core/url/code_points.hpp"
#include "core/url/idna.hpp"
#include "core/url/ipv4.hpp"
#include "core/url/percent_encoding.hpp"

namespace ivro::url::detail {
namespace {

// The opaque-host parser.
std::expected<Host, std::string> parse_opaque_host(std::string_view input) {
  // 1. If input contains a forbidden host code point, return failure.
  if (std::any_of(input.begin(), input.end(), [](char c) { return is_forbidden_host_code_point(c); })) {
    return std::unexpected("forbidden code point in host");
  }
  // 2.-3. Code points outside the URL code points and stray "%" are validation errors only.
  // 4. Return the result of running UTF-8 percent-encode on input using the C0 control
  //    percent-encode set.
  std::string output;
  append_percent_encoded(output, input, EncodeSet::c0_control);
  return output;
}

}  // namespace

std::expected<Host, std::string> parse_host(std::string_view input, bool is_opaque) {
  // 1. If input starts with U+005B ([): if input does not end with U+005D (]), return failure;
  //    return the result of IPv6 parsing input with its leading [ and trailing ] removed.
  if (input.starts_with('[')) {
    if (input.size() < 2 || !input.ends_with(']')) return std::unexpected("unclosed IPv6 address");
    auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return std::unexpected(std::move(address.error()));
    return Host{*address};
  }
  // 2. If isOpaque is true, then return the result of opaque-host parsing input.
  if (is_opaque) return parse_opaque_host(input);
  // 3. Assert: input is not the empty string.
  // 4. A percent-encoded byte in input is a validation error only.
  // 5. Let domain be the result of running UTF-8 decode without BOM on the percent-decoding of
  //    input.
  const std::string domain = utf8::to_well_formed(percent_decode(input));
  // 6. Let asciiDomain be the result of running domain parser with domain and false.
  // 7. If asciiDomain is failure, then return failure.
  auto ascii_domain = domain_to_ascii(domain);
  if (!ascii_domain) return std::unexpected(std::move(ascii_domain.error()));
  // 8. If asciiDomain ends in a number, then return the result of IPv4 parsing asciiDomain.
  if (ends_in_a_number(*ascii_domain)) {
    auto address = parse_ipv4(*ascii_domain);
    if (!address) return std::unexpected(std::move(address.error()));
    return Host{Ipv4Address{*address}};
  }
  // 9. Return asciiDomain.
  return Host{std::move(*ascii_domain)};
}

std::string serialize_host(const Host& host) {
  struct Serializer {
    // 1. If host is an IPv4 address, return the result of running the IPv4 serializer on host.
    std::string operator()(const Ipv4Address& address) const { return serialize_ipv4(address.value); }
    // 2. Otherwise, if host is an IPv6 address, return U+005B ([), followed by the result of
    //    running the IPv6 serializer on host, followed by U+005D (]).
    std::string operator()(const Ipv6Address& address) const { return "[" + serialize_ipv6(address) + "]"; }
    // 3. Otherwise, host is a domain, opaque host, or empty host, return host.
    std::string operator()(const std::string& text) const { return text; }
  };
  return std::visit(Serializer{}, host);
}

}  // namespace ivro::url::detail
