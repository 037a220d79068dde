#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ivro::shell {

// Why the window that shows the user's server has no page of the server to show.
enum class FailureKind {
  no_connection,
  server_not_found,
  bad_certificate,
  page_stopped,
  // https failed at the connection (the TLS handshake, or a connection refused or dropped),
  // and the same host and port answer plain http.
  plain_http,
};

// What is wrong with a certificate the engine refused.
enum class CertificateProblem {
  unknown_authority,
  wrong_host,
  not_yet_valid,
  expired,
  revoked,
  insecure,
  unverifiable,
};

struct LoadFailure {
  FailureKind kind = FailureKind::no_connection;
  // The address that did not load.
  std::string address;
  // What the page's "Reintentar" loads (retry_address).
  std::string retry;
  // For a server that answers plain http: the address the page offers to store instead.
  std::string plain_http;
  // For a bad certificate: the host it was presented for, and what is wrong with it.
  std::string host;
  std::vector<CertificateProblem> problems;
  // Written into this page alone (new_failure_token); its messages must start with it.
  std::string token;
};

// Where "Reintentar" goes: back to the page that failed when it is the stored server's, where
// the user was; the stored server address otherwise (a sign-in page elsewhere, an address that
// does not parse).
[[nodiscard]] std::string retry_address(std::string_view failed, std::string_view server);

// The failure page is shown in the failed address's origin, where the program's bridge takes
// every page for a server's. Its buttons reach the program on a channel of their own, and the
// program believes a message only when it starts with the token written into the page shown:
// a server's page never sees that page, so it cannot speak as the failure page.
inline constexpr std::string_view failure_channel = "ivroFailure";

// 32 hexadecimal digits from the system's random source.
[[nodiscard]] std::string new_failure_token();

// The bridge message (the command and its arguments) that a message on the failure page's
// channel carries after `token`; nothing when it does not start with it, or the token is empty.
[[nodiscard]] std::optional<std::string_view> failure_page_call(std::string_view message, std::string_view token);

// The failure page's slot for the failure: the page reads it as JSON from this element.
inline constexpr std::string_view failure_slot = R"(<script id="failure" type="application/json"></script>)";

// The failure page with `failure` written into its slot. The values are data for the page's
// script and never markup: no text in them can end the element. Fails when the page has no
// slot.
[[nodiscard]] std::expected<std::string, std::string> failure_document(std::string_view page,
                                                                       const LoadFailure& failure);

}  // namespace ivro::shell
