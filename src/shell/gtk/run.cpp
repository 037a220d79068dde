#include "shell/run.hpp"

#include <exception>

#include <gtk/gtk.h>

#include "ivro/identity.hpp"
#include "shell/gtk/accessible_name.hpp"
#include "shell/gtk/default_icon.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/gtk_shell.hpp"

namespace ivro::shell {

std::expected<void, std::string> run_application(AppBuilder builder, AppContext context) {
  const std::string identifier(identity::identifier);
  // The toolkit names the X11 window class and the Wayland app id after the program's name;
  // as the identifier, both match the desktop entry, so the desktop ties windows to it.
  g_set_prgname(identifier.c_str());
  // What people read: notifications and window lists name the program by it.
  const std::string name(identity::product_name);
  g_set_application_name(name.c_str());
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = g_getenv("DISPLAY");
    return std::unexpected("cannot open display: " + std::string(display == nullptr ? "" : display));
  }
  gtk::name_application_for_screen_readers();
  try {
    if (context.default_icon) gtk::set_default_window_icon(*context.default_icon);
    // One instance per desktop session and so per storage: a second launch only asks the
    // first to show itself.
    auto application = gtk::adopt_ref(gtk_application_new(identifier.c_str(), G_APPLICATION_DEFAULT_FLAGS));
    gtk::GtkShell shell(application.get(), std::move(builder), std::move(context));
    return shell.run();
  } catch (const std::exception& error) {
    return std::unexpected(std::string(error.what()));
  }
}

}  // namespace ivro::shell
