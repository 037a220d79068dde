/*
 * Stands between callers and the backend: the focus, close, state and maximize calls look the
 * label up first and turn an unknown one into an error text, so the backend's operation runs just
 * for a label it has reported as open. Calls without a label, such as the menu, quitting and the
 * folders, mostly pass straight through. Nothing is remembered between calls, so the backend's own
 * record of windows decides each time.
 */
#include "shell/shell.hpp"

#include "core/url/url.hpp"
#include "shell/navigation_decision.hpp"

namespace ivro::shell {
namespace {

std::string no_window(std::string_view label) { return "no window labelled '" + std::string(label) + "' is open"; }

}  // namespace

std::expected<void, std::string> Shell::create_window(const WindowOptions& options) {
  if (options.label.empty()) {
    return std::unexpected("a window needs a label");
  }
  if (has_window_impl(options.label)) {
    return std::unexpected("a window labelled '" + options.label + "' already exists");
  }
  // Each side is judged alone: 800 by 0 is refused here and never reaches the backend.
  if (options.inner_size.width <= 0 || options.inner_size.height <= 0) {
    return std::unexpected("a window needs a positive inner size");
  }
  return create_window_impl(options);
}

bool Shell::has_window(std::string_view label) const { return has_window_impl(label); }

std::expected<void, std::string> Shell::focus_window(std::string_view label) {
  if (!has_window_impl(label)) {
    return std::unexpected(no_window(label));
  }
  return focus_window_impl(label);
}

std::expected<void, std::string> Shell::request_close(std::string_view label) {
  if (!has_window_impl(label)) {
    return std::unexpected(no_window(label));
  }
  return request_close_impl(label);
}

// An unknown label is dropped silently, because a void call has no result to carry the error.
void Shell::eval_script(std::string_view label, std::string_view script, const ScriptNavigation& navigation) {
  if (has_window_impl(label)) {
    eval_script_impl(label, script, navigation);
  }
}

std::expected<WindowState, std::string> Shell::window_state(std::string_view label) const {
  if (!has_window_impl(label)) {
    return std::unexpected(no_window(label));
  }
  return window_state_impl(label);
}

std::expected<void, std::string> Shell::toggle_maximize(std::string_view label) {
  if (!has_window_impl(label)) {
    return std::unexpected(no_window(label));
  }
  // The backend's operation returns nothing, so success here means that the window was there to be
  // asked.
  toggle_maximize_impl(label);
  return {};
}

std::expected<void, std::string> Shell::set_app_menu(const MenuBar& bar) { return set_app_menu_impl(bar); }

void Shell::quit() { quit_impl(); }

std::expected<std::filesystem::path, std::string> Shell::config_dir() const { return config_dir_impl(); }

std::vector<std::filesystem::path> Shell::preset_config_dirs() const { return preset_config_dirs_impl(); }

// Parsing serves to validate the address and read its scheme; the backend then gets `uri` as the
// caller wrote it, not the parser's own serialisation.
std::expected<void, std::string> Shell::launch_default_handler(std::string_view uri) {
  auto address = url::parse(uri);
  if (!address) return std::unexpected("la dirección no es válida: " + address.error());
  // The parser writes the scheme in lower case, as the desktop's handlers are registered.
  if (!desktop_may_open(address->scheme())) {
    return std::unexpected("las direcciones " + address->scheme() + ": no se abren fuera del programa");
  }
  return launch_default_handler_impl(uri);
}

}  // namespace ivro::shell
