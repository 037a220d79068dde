#include <string>

#include "app/window_operations.hpp"
#include "shell/shell.hpp"

namespace ivro {
namespace {

// Onboarding and settings show the same built-in page; only label, title and owner tell them
// apart.
std::expected<void, std::string> open_page_window(shell::Shell& app, std::string_view label, std::string_view title,
                                                  std::string_view owner) {
  if (app.has_window(label)) {
    // Brought to the front as it is, so whatever the user typed in the page stays.
    (void)app.focus_window(label);
    return {};
  }
  return app.create_window({
      .label = std::string(label),
      .title = std::string(title),
      .content = shell::AppPage{"index.html"},
      .inner_size = {.width = 540, .height = 700},
      .min_inner_size = {.width = 440, .height = 620},
      .resizable = false,
      .centered = true,
      .owner = std::string(owner),
  });
}

}  // namespace

std::expected<void, std::string> open_onboarding_window(shell::Shell& app) {
  return open_page_window(app, labels::onboarding, "IVRO", {});
}

std::expected<void, std::string> open_settings_window(shell::Shell& app) {
  // A dialog of the server's window, when one is open: the change concerns it.
  return open_page_window(app, labels::settings, "IVRO · Cambiar servidor", labels::main);
}

}  // namespace ivro
