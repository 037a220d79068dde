#include <optional>
#include <string>

#include "app/browser.hpp"
#include "app/menu.hpp"
#include "app/settings_store.hpp"
#include "app/window_operations.hpp"
#include "core/identity/package_info.hpp"
#include "core/text/json_string_literal.hpp"
#include "ivro/identity.hpp"
#include "shell/shell.hpp"

namespace ivro {
namespace {

// The version message goes where the user can see it: the server's window first, the
// first-run page otherwise. The settings window is a transient dialog and never gets it.
std::optional<std::string_view> about_target(const shell::Shell& app) {
  if (app.has_window(labels::main)) return labels::main;
  if (app.has_window(labels::onboarding)) return labels::onboarding;
  return std::nullopt;
}

void show_about(shell::Shell& app) {
  auto target = about_target(app);
  if (!target) return;
  auto package = build_package_info();
  if (!package) return;
  std::string message = "IVRO Desktop V" + to_string(package->version) + "\n" + std::string(identity::maker_notice);
  app.eval_script(*target, "alert(" + json_string_literal(message) + ");");
}

void open_stored_server(shell::Shell& app) {
  if (auto stored = load_server_url(app)) {
    // Nothing the user could act on from a menu: a browser that does not start stays silent.
    (void)open_in_browser(app, *stored);
  }
}

}  // namespace

void handle_menu_event(shell::Shell& app, std::string_view id) {
  if (id == menu_ids::change) {
    (void)open_settings_window(app);
  } else if (id == menu_ids::reload) {
    app.eval_script(labels::main, "window.location.reload()", shell::ReloadPage{});
  } else if (id == menu_ids::open) {
    open_stored_server(app);
  } else if (id == menu_ids::about) {
    show_about(app);
  }
}

}  // namespace ivro
