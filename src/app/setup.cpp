#include "app/setup.hpp"

#include "app/menu.hpp"
#include "app/settings_store.hpp"
#include "app/window_operations.hpp"

namespace ivro {

void run_setup(shell::Shell& app) {
  (void)install_app_menu(app);
  // The stored text is used as it is: a hand-edited address that does not parse, or one
  // that is not http or https, simply brings the user back to the address page, and the
  // file stays until they save anew.
  if (auto stored = load_server_url(app); stored && show_main_window(app, *stored)) return;
  (void)open_onboarding_window(app);
}

}  // namespace ivro
