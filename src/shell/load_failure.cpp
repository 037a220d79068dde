/*
 * Turns a failed load into the page shown in its place and screens the messages that come back
 * from it. failure_document writes the LoadFailure, token included, as JSON into the page's slot,
 * and failure_page_call accepts a message only if it opens with the token it is given. The retry
 * address and the token must therefore be in the LoadFailure before the document is built.
 */
#include "shell/load_failure.hpp"

#include <cstdint>
#include <random>

#include <nlohmann/json.hpp>

#include "core/url/url.hpp"

namespace ivro::shell {
namespace {

const char* kind_name(FailureKind kind) {
  switch (kind) {
    case FailureKind::no_connection:
      return "no-connection";
    case FailureKind::server_not_found:
      return "not-found";
    case FailureKind::bad_certificate:
      return "certificate";
    case FailureKind::page_stopped:
      return "stopped";
    case FailureKind::plain_http:
      return "plain-http";
  }
  return "no-connection";
}

const char* problem_name(CertificateProblem problem) {
  switch (problem) {
    case CertificateProblem::unknown_authority:
      return "unknown-authority";
    case CertificateProblem::wrong_host:
      return "wrong-host";
    case CertificateProblem::not_yet_valid:
      return "not-yet-valid";
    case CertificateProblem::expired:
      return "expired";
    case CertificateProblem::revoked:
      return "revoked";
    case CertificateProblem::insecure:
      return "insecure";
    case CertificateProblem::unverifiable:
      return "unverifiable";
  }
  return "unverifiable";
}

// JSON that can sit inside a script element: "<" only ever occurs inside a string, where
// "\u003c" reads the same, so nothing in the values can close the element or open a comment.
std::string element_safe_json(const nlohmann::json& value) {
  // With the replace handler, bytes that are not valid UTF-8 become U+FFFD; the default handler
  // would throw on them.
  const std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string safe;
  safe.reserve(text.size());
  for (const char c : text) {
    if (c == '<') {
      safe += "\\u003c";
    } else {
      safe += c;
    }
  }
  return safe;
}

}  // namespace

std::string retry_address(std::string_view failed, std::string_view server) {
  const auto failed_url = url::parse(failed);
  const auto server_url = url::parse(server);
  const bool web = failed_url && (failed_url->scheme() == "http" || failed_url->scheme() == "https");
  const bool on_server = web && server_url && failed_url->origin() == server_url->origin();
  return std::string(on_server ? failed : server);
}

std::string new_failure_token() {
  static constexpr char digits[] = "0123456789abcdef";
  std::random_device source;
  std::string token;
  for (int word = 0; word < 4; ++word) {
    const auto bits = static_cast<std::uint32_t>(source());
    // Takes four bits at a time from the top, so leading zeros are kept and each word gives
    // exactly eight digits: 0x1f becomes "0000001f".
    for (int shift = 28; shift >= 0; shift -= 4) token += digits[(bits >> shift) & 0xfU];
  }
  return token;
}

std::optional<std::string_view> failure_page_call(std::string_view message, std::string_view token) {
  // Every message starts with an empty token, so that case has to be refused before the prefix
  // test.
  if (token.empty() || !message.starts_with(token)) return std::nullopt;
  return message.substr(token.size());
}

std::expected<std::string, std::string> failure_document(std::string_view page, const LoadFailure& failure) {
  const std::size_t slot = page.find(failure_slot);
  if (slot == std::string_view::npos) return std::unexpected(std::string("the failure page has no slot"));

  nlohmann::json problems = nlohmann::json::array();
  for (const CertificateProblem problem : failure.problems) problems.push_back(problem_name(problem));
  const nlohmann::json data{
      {"kind", kind_name(failure.kind)}, {"address", failure.address}, {"retry", failure.retry},
      {"plainHttp", failure.plain_http}, {"host", failure.host},       {"problems", std::move(problems)},
      {"token", failure.token}};

  // The slot's closing tag is where the data goes.
  const std::size_t content = slot + failure_slot.find("</script>");
  // With the slot found at 100, its 45-character opening tag puts the cut at 145: the data lands
  // between the tags, and the rest of the page follows unchanged.
  std::string document(page.substr(0, content));
  document += element_safe_json(data);
  document += page.substr(content);
  return document;
}

}  // namespace ivro::shell
