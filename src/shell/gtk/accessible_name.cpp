#include "shell/gtk/accessible_name.hpp"

#include <gtk/gtk.h>

namespace ivro::shell::gtk {
namespace {

const gchar* application_name(AtkObject* /*application*/) noexcept { return g_get_application_name(); }

}  // namespace

void name_application_for_screen_readers() {
  // The one object of its class: the toolkit's accessible application.
  ATK_OBJECT_GET_CLASS(atk_get_root())->get_name = application_name;
}

}  // namespace ivro::shell::gtk
