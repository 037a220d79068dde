#include "shell/load_failure.hpp"

#include <nlohmann/json.hpp>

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

std::expected<std::string, std::string> failure_document(std::string_view page, const LoadFailure& failure) {
  const std::size_t slot = page.find(failure_slot);
  if (slot == std::string_view::npos) return std::unexpected(std::string("the failure page has no slot"));

  nlohmann::json problems = nlohmann::json::array();
  for (const CertificateProblem problem : failure.problems) problems.push_back(problem_name(problem));
  const nlohmann::json data{{"kind", kind_name(failure.kind)},
                            {"address", failure.address},
                            {"server", failure.server},
                            {"host", failure.host},
                            {"problems", std::move(problems)}};

  // The slot's closing tag is where the data goes.
  const std::size_t content = slot + failure_slot.find("</script>");
  std::string document(page.substr(0, content));
  document += element_safe_json(data);
  document += page.substr(content);
  return document;
}

}  // namespace ivro::shell
