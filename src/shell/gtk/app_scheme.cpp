#include "shell/gtk/app_scheme.hpp"

#include <gio/gio.h>

#include "shell/gtk/gobject_ptr.hpp"

namespace ivro::shell::gtk {
namespace {

void refuse(WebKitURISchemeRequest* request, const char* reason) noexcept {
  GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, reason));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void answer(WebKitURISchemeRequest* request, const assets::AssetTable& assets) {
  // A page of the user's server must never reach the built-in page: its origin class would
  // otherwise be decided by content it does not own.
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  if (view == nullptr || !is_app_uri(webkit_web_view_get_uri(view))) {
    refuse(request, "the program's own pages are not served to other pages");
    return;
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  assets::AssetResponse found = assets.resolve(path == nullptr ? "/" : path);

  const auto length = static_cast<gssize>(found.body.size());
  GBytesPtr bytes(g_bytes_new(found.body.data(), found.body.size()));
  auto stream = adopt_ref(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto response = adopt_ref(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), found.content_type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void on_app_request(WebKitURISchemeRequest* request, gpointer data) noexcept {
  try {
    answer(request, *static_cast<const assets::AssetTable*>(data));
  } catch (...) {
    refuse(request, "the request could not be answered");
  }
}

}  // namespace

std::string app_page_uri(std::string_view path) {
  std::string uri(app_scheme);
  uri += "://localhost/";
  uri += path;
  return uri;
}

bool is_app_uri(const char* uri) noexcept {
  if (uri == nullptr) return false;
  const char* scheme = g_uri_peek_scheme(uri);
  return scheme != nullptr && app_scheme == scheme;
}

void register_app_scheme(WebKitWebContext* context, const assets::AssetTable& assets) {
  const std::string scheme(app_scheme);
  // The table is owned by the caller and outlives the context, so no destroy notify is needed.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_app_request,
                                         const_cast<assets::AssetTable*>(&assets), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace ivro::shell::gtk
