#include "shell/gtk/default_handler.hpp"

#include <gio/gio.h>

#include "shell/gtk/gobject_ptr.hpp"

namespace ivro::shell::gtk {

std::expected<void, std::string> launch_default_handler(std::string_view uri) {
  const std::string text(uri);
  GError* raw_error = nullptr;
  if (g_app_info_launch_default_for_uri(text.c_str(), nullptr, &raw_error)) return {};
  GErrorPtr error(raw_error);
  return std::unexpected(error ? std::string(error->message) : std::string("unknown error"));
}

}  // namespace ivro::shell::gtk
