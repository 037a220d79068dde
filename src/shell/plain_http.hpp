#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ivro::shell {

// An address typed without a scheme becomes https, so a server that speaks only plain http
// fails its TLS handshake. Before the failure page blames the network, the program asks the
// same host and port whether they answer http, and offers (never takes) the http address.

struct PlainHttpCandidate {
  // The stored server address over http: same host, port and path ("http://127.0.0.1:4873").
  std::string address;
  // Where to ask, written as an address's host and port ("127.0.0.1:4873", "[::1]:443").
  std::string authority;
};

// For an https address of the stored server's origin that failed to load: the server over
// http. Nothing for another origin (a sign-in page elsewhere must never become the user's
// server), for an http server, or for what does not parse.
[[nodiscard]] std::optional<PlainHttpCandidate> plain_http_candidate(std::string_view failed, std::string_view server);

// The request that asks: the least any http server answers, and nothing of the user's.
[[nodiscard]] std::string plain_http_question(std::string_view authority);

// How much of the answer tells whether it is http: "HTTP/" and the major version's digit.
inline constexpr std::size_t plain_http_answer_length = 6;

// Whether the first bytes a server sent back start an http status line.
[[nodiscard]] bool answers_plain_http(std::string_view first_bytes);

}  // namespace ivro::shell
