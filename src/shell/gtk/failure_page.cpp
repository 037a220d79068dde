#include "shell/gtk/failure_page.hpp"

#include <utility>

#include "shell/gtk/gobject_ptr.hpp"

namespace ivro::shell::gtk {
namespace {

constexpr std::string_view page_key = "/failure.html";

// Failures that are not the server's absence: a load the user or a newer load stopped, a
// response the window turned into a download or refused. The page stays as it is.
bool is_interruption(const GError* error) {
  return g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
         error->domain == WEBKIT_POLICY_ERROR || error->domain == WEBKIT_PLUGIN_ERROR ||
         error->domain == WEBKIT_DOWNLOAD_ERROR;
}

FailureKind kind_of(const GError* error) {
  // The name did not resolve; every other failure leaves the server unreached.
  return error->domain == G_RESOLVER_ERROR ? FailureKind::server_not_found : FailureKind::no_connection;
}

std::vector<CertificateProblem> problems_of(GTlsCertificateFlags errors) {
  static constexpr std::pair<GTlsCertificateFlags, CertificateProblem> by_flag[] = {
      {G_TLS_CERTIFICATE_UNKNOWN_CA, CertificateProblem::unknown_authority},
      {G_TLS_CERTIFICATE_BAD_IDENTITY, CertificateProblem::wrong_host},
      {G_TLS_CERTIFICATE_NOT_ACTIVATED, CertificateProblem::not_yet_valid},
      {G_TLS_CERTIFICATE_EXPIRED, CertificateProblem::expired},
      {G_TLS_CERTIFICATE_REVOKED, CertificateProblem::revoked},
      {G_TLS_CERTIFICATE_INSECURE, CertificateProblem::insecure},
      {G_TLS_CERTIFICATE_GENERIC_ERROR, CertificateProblem::unverifiable},
  };
  std::vector<CertificateProblem> problems;
  for (const auto& [flag, problem] : by_flag) {
    if ((errors & flag) != 0) problems.push_back(problem);
  }
  // The engine refused it, so something is wrong even when no flag says what.
  if (problems.empty()) problems.push_back(CertificateProblem::unverifiable);
  return problems;
}

std::string host_of(const char* uri) {
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  if (parsed == nullptr) return {};
  const char* host = g_uri_get_host(parsed);
  std::string text = host == nullptr ? std::string() : std::string(host);
  g_uri_unref(parsed);
  return text;
}

LoadFailure failure_at(FailureKind kind, const char* address) {
  LoadFailure failure;
  failure.kind = kind;
  failure.address = address;
  return failure;
}

}  // namespace

FailurePage::FailurePage(WebKitWebView* view, const assets::AssetTable& assets, const std::string& server)
    : view_(view), assets_(assets), server_(server) {}

bool FailurePage::show(LoadFailure failure) {
  const auto page = assets_.lookup(page_key);
  if (!page) return false;
  failure.server = server_;
  auto document =
      failure_document(std::string_view(reinterpret_cast<const char*>(page->data()), page->size()), failure);
  if (!document) return false;
  loading_ = true;
  // Stands in for the address that failed: the back list keeps that address, and a reload
  // of the web view asks for it again. No base address: the page reaches nothing.
  // It runs in the failed address's origin, where any markup in it would run as that origin's
  // script: keep it text-only. Every value goes in as data for its script (failure_document)
  // and out as text (ui/src/failure-page.js); only the page's own fixed titles are markup.
  webkit_web_view_load_alternate_html(view_, document->c_str(), failure.address.c_str(), nullptr);
  return true;
}

bool FailurePage::load_failed(const char* uri, const GError* error) {
  if (error == nullptr || uri == nullptr || is_interruption(error)) return false;
  return show(failure_at(kind_of(error), uri));
}

bool FailurePage::tls_errors(const char* uri, GTlsCertificateFlags errors) {
  if (uri == nullptr) return false;
  LoadFailure failure = failure_at(FailureKind::bad_certificate, uri);
  failure.host = host_of(uri);
  failure.problems = problems_of(errors);
  // Handled here, and never by an exception for the certificate: the page offers none.
  return show(std::move(failure));
}

void FailurePage::web_process_terminated(WebKitWebProcessTerminationReason reason) {
  // The program itself ends a web process to get round a page in its way, and loads anew.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  const char* shown = webkit_web_view_get_uri(view_);
  (void)show(failure_at(FailureKind::page_stopped, shown != nullptr ? shown : server_.c_str()));
}

void FailurePage::load_changed(WebKitLoadEvent event) {
  if (event == WEBKIT_LOAD_COMMITTED) shown_ = std::exchange(loading_, false);
}

}  // namespace ivro::shell::gtk
