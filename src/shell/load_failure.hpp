#pragma once

#include <expected>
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
  // The stored server address, which the page's "Reintentar" loads.
  std::string server;
  // For a bad certificate: the host it was presented for, and what is wrong with it.
  std::string host;
  std::vector<CertificateProblem> problems;
};

// The failure page's slot for the failure: the page reads it as JSON from this element.
inline constexpr std::string_view failure_slot = R"(<script id="failure" type="application/json"></script>)";

// The failure page with `failure` written into its slot. The values are data for the page's
// script and never markup: no text in them can end the element. Fails when the page has no
// slot.
[[nodiscard]] std::expected<std::string, std::string> failure_document(std::string_view page,
                                                                       const LoadFailure& failure);

}  // namespace ivro::shell
