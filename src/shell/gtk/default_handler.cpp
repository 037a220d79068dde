#include "shell/gtk/default_handler.hpp"

#include <gio/gio.h>

#include "shell/gtk/gobject_ptr.hpp"
#include "shell/link_route.hpp"

namespace ivro::shell::gtk {

std::expected<void, std::string> launch_default_handler(std::string_view uri) {
  const std::string text(uri);
  GCharPtr scheme(g_uri_parse_scheme(text.c_str()));
  if (!scheme) return std::unexpected(std::string("la dirección no tiene esquema"));
  // Lower case, as the engine writes schemes and as the desktop's handlers are registered.
  GCharPtr lower(g_ascii_strdown(scheme.get(), -1));
  if (!desktop_may_open(lower.get())) {
    return std::unexpected("las direcciones " + std::string(lower.get()) + ": no se abren fuera del programa");
  }
  // Only the program registered for the scheme: the desktop's fallback for a scheme nobody
  // handles would treat the address as a file and open whatever it names.
  auto handler = adopt_ref(g_app_info_get_default_for_uri_scheme(lower.get()));
  if (!handler) return std::unexpected("ningún programa abre las direcciones " + std::string(lower.get()) + ":");
  GList one{.data = const_cast<char*>(text.c_str()), .next = nullptr, .prev = nullptr};
  GError* raw_error = nullptr;
  if (g_app_info_launch_uris(handler.get(), &one, nullptr, &raw_error)) return {};
  GErrorPtr error(raw_error);
  return std::unexpected(error ? std::string(error->message) : std::string("unknown error"));
}

}  // namespace ivro::shell::gtk
