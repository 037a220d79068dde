#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ivro::url {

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
  [[nodiscard]] std::string host() const;      // host[:port]
  [[nodiscard]] std::string hostname() const;
  [[nodiscard]] std::string port() const;
  [[nodiscard]] std::string pathname() const;
  [[nodiscard]] std::string search() const;
  [[nodiscard]] std::string hash() const;
  // (the record's fields are the parser's business; see url.cpp)
};

// The basic URL parser, without state override. Fails with a short English description.
[[nodiscard]] std::expected<Url, std::string> parse(std::string_view input, const Url* base = nullptr);

}  // namespace ivro::url
