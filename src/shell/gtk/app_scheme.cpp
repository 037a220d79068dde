#include "shell/gtk/app_scheme.hpp"

#include <gio/gio.h>

#include "shell/app_origin.hpp"
#include "shell/gtk/gobject_ptr.hpp"

namespace ivro::shell::gtk {
namespace {

// The key of the mark, and the one value it ever holds.
GQuark app_page_view_key() { return g_quark_from_static_string("ivro-app-page-view"); }
char app_page_view_mark = 1;

void refuse(WebKitURISchemeRequest* request, const char* reason) noexcept {
  GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, reason));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void answer(WebKitURISchemeRequest* request, const assets::AssetTable& assets) {
  // A page of the user's server must never reach the built-in page, not even by sending its
  // own frame there through a redirect: the page would be shown where the server's is.
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  if (view == nullptr || !is_app_page_view(view)) {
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

bool is_app_uri(const char* uri) noexcept {
  if (uri == nullptr) return false;
  const char* scheme = g_uri_peek_scheme(uri);
  return scheme != nullptr && app_scheme == scheme;
}

void mark_app_page_view(WebKitWebView* view) {
  g_object_set_qdata(G_OBJECT(view), app_page_view_key(), &app_page_view_mark);
}

bool is_app_page_view(WebKitWebView* view) noexcept {
  return g_object_get_qdata(G_OBJECT(view), app_page_view_key()) == &app_page_view_mark;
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
