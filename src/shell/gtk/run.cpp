#include "shell/run.hpp"

#include <exception>

#include <gtk/gtk.h>

#include "shell/gtk/default_icon.hpp"
#include "shell/gtk/gtk_shell.hpp"

namespace ivro::shell {

std::expected<void, std::string> run_application(AppBuilder builder, AppContext context) {
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = g_getenv("DISPLAY");
    return std::unexpected("cannot open display: " + std::string(display == nullptr ? "" : display));
  }
  try {
    if (context.default_icon) gtk::set_default_window_icon(*context.default_icon);
    gtk::GtkShell shell(std::move(builder), std::move(context));
    return shell.run();
  } catch (const std::exception& error) {
    return std::unexpected(std::string(error.what()));
  }
}

}  // namespace ivro::shell
