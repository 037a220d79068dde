/*
 * Reduces an address to its origin or that origin's host through WebKit's parser, with an empty
 * string for each missing result.
 */
#include "shell/gtk/security_origin.hpp"

#include <memory>

#include <webkit2/webkit2.h>

#include "shell/gtk/gobject_ptr.hpp"

namespace ivro::shell::gtk {
namespace {

struct SecurityOriginUnref {
  void operator()(WebKitSecurityOrigin* origin) const noexcept { webkit_security_origin_unref(origin); }
};
using SecurityOriginPtr = std::unique_ptr<WebKitSecurityOrigin, SecurityOriginUnref>;

SecurityOriginPtr security_origin(const char* uri) {
  // A string without a scheme, such as "example.com/a", stops here as null does, before WebKit
  // parses it.
  if (uri == nullptr || g_uri_peek_scheme(uri) == nullptr) return nullptr;
  return SecurityOriginPtr(webkit_security_origin_new_for_uri(uri));
}

}  // namespace

std::string origin_of(const char* uri) {
  const SecurityOriginPtr origin = security_origin(uri);
  if (!origin) return {};
  // WebKit gives null for an opaque origin, hence the check below.
  const GCharPtr text(webkit_security_origin_to_string(origin.get()));
  return text ? std::string(text.get()) : std::string();
}

std::string origin_host_of(const char* uri) {
  const SecurityOriginPtr origin = security_origin(uri);
  const char* host = origin ? webkit_security_origin_get_host(origin.get()) : nullptr;
  // The host belongs to the origin, so it is copied before that is released.
  return host == nullptr ? std::string() : std::string(host);
}

}  // namespace ivro::shell::gtk
