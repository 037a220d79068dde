/*
 * Translates the engine's load status into what the failure page shows. Address and retry target
 * are set first, then the switch either returns at once or leaves a certificate problem for the
 * shared ending, which alone fills in the problems and the host.
 */
#include "load_error.hpp"

#include "core/url/url.hpp"

namespace ivro::webview2 {

using shell::CertificateProblem;
using shell::FailureKind;

std::optional<shell::LoadFailure> failure_for(COREWEBVIEW2_WEB_ERROR_STATUS status, const std::string& address,
                                              const std::string& server) {
  shell::LoadFailure failure;
  failure.address = address;
  failure.retry = shell::retry_address(address, server);
  std::optional<CertificateProblem> problem;
  switch (status) {
    case COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED:
      return std::nullopt;
    case COREWEBVIEW2_WEB_ERROR_STATUS_HOST_NAME_NOT_RESOLVED:
      failure.kind = FailureKind::server_not_found;
      return failure;
    case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_COMMON_NAME_IS_INCORRECT:
      problem = CertificateProblem::wrong_host;
      break;
    case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_EXPIRED:
      problem = CertificateProblem::expired;
      break;
    case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_REVOKED:
      problem = CertificateProblem::revoked;
      break;
    case COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_IS_INVALID:
    case COREWEBVIEW2_WEB_ERROR_STATUS_CLIENT_CERTIFICATE_CONTAINS_ERRORS:
      problem = CertificateProblem::unverifiable;
      break;
    // Every status not named above lands here, timeouts and dropped connections included.
    default:
      failure.kind = FailureKind::no_connection;
      return failure;
  }
  failure.kind = FailureKind::bad_certificate;
  // Reached only through the cases that set `problem`; a new case that breaks without setting it
  // would dereference an empty optional.
  failure.problems = {*problem};
  // An address that does not parse leaves the host at its default.
  if (auto parsed = url::parse(address)) failure.host = parsed->hostname();
  return failure;
}

}  // namespace ivro::webview2
