#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ivro::url {

namespace detail {
class BasicUrlParser;
}

// A URL record of the URL Standard, with its serialisations. Component getters follow the
// Standard's URL API (href, origin, protocol, username, ..., hash).
class Url {
 public:
  [[nodiscard]] std::string href() const;
  // The ASCII serialisation of the URL's origin ("null" for an opaque origin).
  [[nodiscard]] std::string origin() const;
  [[nodiscard]] std::string protocol() const;  // scheme + ":"
  [[nodiscard]] const std::string& scheme() const;
  [[nodiscard]] std::string username() const;
  [[nodiscard]] std::string password() const;
  [[nodiscard]] std::string host() const;  // host[:port]
  [[nodiscard]] std::string hostname() const;
  [[nodiscard]] std::string port() const;
  [[nodiscard]] std::string pathname() const;
  [[nodiscard]] std::string search() const;
  [[nodiscard]] std::string hash() const;

 private:
  friend class detail::BasicUrlParser;

  [[nodiscard]] bool has_opaque_path() const;
  [[nodiscard]] bool includes_credentials() const;
  [[nodiscard]] std::string serialize_path() const;

  // The record's fields. Every string is ASCII (the parser percent-encodes the rest).
  std::string scheme_;
  std::string username_;
  std::string password_;
  // The host, already serialised by the host serializer (the record never needs its structured
  // form afterwards); null when the URL has no host.
  std::optional<std::string> host_;
  std::optional<std::uint16_t> port_;
  // An opaque path (one segment, as a string) or a list of segments.
  std::variant<std::string, std::vector<std::string>> path_{std::vector<std::string>{}};
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
};

// The basic URL parser, without state override. `input` is UTF-8 (an ill-formed sequence reads as
// U+FFFD, as a decoder would give it). Fails with a short English description.
[[nodiscard]] std::expected<Url, std::string> parse(std::string_view input, const Url* base = nullptr);

// The Standard's percent-decode of a byte sequence: "%XX" with two hex digits becomes that byte;
// anything else stays as it is.
[[nodiscard]] std::string percent_decode(std::string_view input);

}  // namespace ivro::url
