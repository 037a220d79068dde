#include "shell/gtk/failure_page.hpp"

#include <utility>

#include "shell/gtk/callback_cast.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/script_message.hpp"
#include "shell/plain_http.hpp"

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

// A plain http answer breaks the TLS handshake (the engine reads no TLS record in it); a refused
// or dropped connection leaves open what else the port speaks. A timeout or an unreachable
// network does not: asking again would only keep the user waiting.
bool may_be_plain_http(const GError* error) {
  return error->domain == G_TLS_ERROR || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED) ||
         g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED) ||
         g_error_matches(error, G_IO_ERROR, G_IO_ERROR_BROKEN_PIPE);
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

FailurePage::FailurePage(WebKitWebView* view, const assets::AssetTable& assets, const std::string& server,
                         ProgramCall call)
    : view_(view),
      assets_(assets),
      server_(server),
      call_(std::move(call)),
      messages_(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(webkit_web_view_get_user_content_manager(view)))),
      message_(messages_.get(), answered_message_signal(failure_channel).c_str(), as_callback(&on_message), this) {
  const std::string channel(failure_channel);
  webkit_user_content_manager_register_script_message_handler_with_reply(messages_.get(), channel.c_str(), nullptr);
}

FailurePage::~FailurePage() {
  message_.disconnect();
  const std::string channel(failure_channel);
  webkit_user_content_manager_unregister_script_message_handler(messages_.get(), channel.c_str());
}

bool FailurePage::show(LoadFailure failure) {
  probe_.cancel();
  const auto page = assets_.lookup(page_key);
  if (!page) return false;
  failure.retry = shell::retry_address(failure.address, server_);
  failure.token = new_failure_token();
  auto document =
      failure_document(std::string_view(reinterpret_cast<const char*>(page->data()), page->size()), failure);
  if (!document) return false;
  loading_failure_ = std::move(failure);
  loading_ = true;
  // Stands in for the address that failed: the back list keeps that address, and a reload
  // of the web view asks for it again. No base address: the page reaches nothing.
  // It runs in the failed address's origin, where any markup in it would run as that origin's
  // script: keep it text-only. Every value goes in as data for its script (failure_document)
  // and out as text (ui/src/failure-page.js); only the page's own fixed titles are markup.
  webkit_web_view_load_alternate_html(view_, document->c_str(), loading_failure_.address.c_str(), nullptr);
  return true;
}

bool FailurePage::load_failed(const char* uri, const GError* error) {
  if (error == nullptr || uri == nullptr || is_interruption(error)) return false;
  LoadFailure failure = failure_at(kind_of(error), uri);
  auto candidate = failure.kind == FailureKind::no_connection && may_be_plain_http(error)
                       ? plain_http_candidate(failure.address, server_)
                       : std::nullopt;
  if (!candidate) return show(std::move(failure));
  // The engine shows nothing meanwhile; a load started before the answer drops the question.
  probe_.ask(candidate->authority,
             [this, failure = std::move(failure), address = candidate->address](bool answers_http) mutable {
               if (answers_http) {
                 failure.kind = FailureKind::plain_http;
                 failure.plain_http = std::move(address);
               }
               (void)show(std::move(failure));
             });
  return true;
}

bool FailurePage::tls_errors(const char* uri, GTlsCertificateFlags errors) {
  probe_.cancel();
  if (uri == nullptr) return false;
  LoadFailure failure = failure_at(FailureKind::bad_certificate, uri);
  failure.host = host_of(uri);
  failure.problems = problems_of(errors);
  // Handled here, and never by an exception for the certificate: the page offers none.
  return show(std::move(failure));
}

void FailurePage::web_process_terminated(WebKitWebProcessTerminationReason reason) {
  // The program itself ends a web process to get round a page in its way, and loads anew; only
  // the one the user stopped leaves nothing else in the window.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API && !std::exchange(stopping_, false)) return;
  probe_.cancel();
  const char* shown = webkit_web_view_get_uri(view_);
  (void)show(failure_at(FailureKind::page_stopped, shown != nullptr ? shown : server_.c_str()));
}

void FailurePage::stop_page() {
  stopping_ = true;
  webkit_web_view_terminate_web_process(view_);
}

void FailurePage::load_changed(WebKitLoadEvent event) {
  // Whatever the user or the page loads now replaces the failure still being looked into.
  if (event == WEBKIT_LOAD_STARTED && !loading_) probe_.cancel();
  if (event != WEBKIT_LOAD_COMMITTED) return;
  shown_ = std::exchange(loading_, false);
  shown_failure_ = shown_ ? std::move(loading_failure_) : LoadFailure{};
}

std::string FailurePage::answer(JSCValue* message) const {
  const std::string text = script_message_text(message);
  // Only the page shown, never one that is only on its way or gone.
  const auto call = shown_ ? failure_page_call(text, shown_failure_.token) : std::nullopt;
  if (!call) return R"({"ok":false,"error":"La página de error ya no está a la vista."})";
  return call_(*call);
}

void FailurePage::on_message(WebKitUserContentManager* /*manager*/, JSCValue* message, WebKitScriptMessageReply* reply,
                             gpointer self) noexcept {
  try {
    reply_with_json(reply, message, static_cast<FailurePage*>(self)->answer(message));
  } catch (...) {
    webkit_script_message_reply_return_error_message(reply, "the call could not be answered");
  }
}

}  // namespace ivro::shell::gtk
