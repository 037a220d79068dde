#include "shell/gtk/default_handler.hpp"

#include <gio/gio.h>

#include "shell/gtk/gobject_ptr.hpp"

namespace ivro::shell::gtk {
namespace {

std::expected<void, std::string> launch_with(GAppInfo* handler, const char* uri) {
  GList one{.data = const_cast<char*>(uri), .next = nullptr, .prev = nullptr};
  GError* raw_error = nullptr;
  if (g_app_info_launch_uris(handler, &one, nullptr, &raw_error)) return {};
  GErrorPtr error(raw_error);
  return std::unexpected(error ? std::string(error->message) : std::string("unknown error"));
}

}  // namespace

std::expected<void, std::string> launch_default_handler(std::string_view uri) {
  const std::string text(uri);
  GCharPtr scheme(g_uri_parse_scheme(text.c_str()));
  if (!scheme) return std::unexpected(std::string("la dirección no tiene esquema"));
  // Lower case, as the desktop's handlers are registered; which schemes may come here at all
  // is the shell's rule (Shell::launch_default_handler).
  GCharPtr lower(g_ascii_strdown(scheme.get(), -1));
  // Only the program registered for the scheme: the desktop's fallback for a scheme nobody
  // handles would treat the address as a file and open whatever it names.
  auto handler = adopt_ref(g_app_info_get_default_for_uri_scheme(lower.get()));
  if (!handler) return std::unexpected("ningún programa abre las direcciones " + std::string(lower.get()) + ":");
  return launch_with(handler.get(), text.c_str());
}

std::expected<void, std::string> open_folder(const std::filesystem::path& folder) {
  GError* raw_error = nullptr;
  GCharPtr uri(g_filename_to_uri(folder.c_str(), nullptr, &raw_error));
  GErrorPtr error(raw_error);
  if (!uri) return std::unexpected(error ? std::string(error->message) : std::string("unknown error"));
  auto handler = adopt_ref(g_app_info_get_default_for_type("inode/directory", FALSE));
  if (!handler) return std::unexpected(std::string("ningún programa abre carpetas"));
  return launch_with(handler.get(), uri.get());
}

}  // namespace ivro::shell::gtk
