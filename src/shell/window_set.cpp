/*
 * Keeps the program's open windows in a map by label, which owns them, and passes traffic both
 * ways. Requests from the program look a window up by label and call it; windows report back
 * through the host methods, which answer page calls, run menu items or drop a closed window. The
 * stored menu is shared: it goes to open windows when set and to later ones as they are made. A
 * backend supplies the real windows, the menu check and the quitting.
 */
#include "shell/window_set.hpp"

#include <exception>
#include <utility>
#include <variant>

#include "shell/call_dispatch.hpp"

namespace ivro::shell {

WindowSet::WindowSet(AppBuilder builder, AppContext context)
    : builder_(std::move(builder)), context_(std::move(context)) {}

// The derived backend is already gone here, so one whose windows still need its members calls
// destroy_windows in its own destructor; this call then finds the map empty.
WindowSet::~WindowSet() { destroy_windows(); }

void WindowSet::run_setup() {
  if (!builder_.setup) return;
  try {
    builder_.setup(*this);
  } catch (...) {
    // The setup step reports success whatever happens inside it.
  }
}

void WindowSet::destroy_windows() noexcept {
  // Out of the map first: a window that reports its end while it goes finds nothing to remove.
  auto windows = std::exchange(windows_, {});
  windows.clear();
}

NativeWindow* WindowSet::find(std::string_view label) const {
  auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : found->second.get();
}

// The label must be free: emplace keeps an entry that is already there.
std::expected<void, std::string> WindowSet::create_window_impl(const WindowOptions& options) {
  try {
    auto window = make_window(*this, options, menu_ ? &*menu_ : nullptr);
    if (!window) return std::unexpected(window.error());
    // Held before it opens: showing it may already report events that look it up.
    NativeWindow& opened = *windows_.emplace(options.label, std::move(*window)).first->second;
    opened.open();
    return {};
  } catch (const std::exception& error) {
    return std::unexpected(std::string("the window could not be created: ") + error.what());
  }
}

bool WindowSet::has_window_impl(std::string_view label) const { return find(label) != nullptr; }

std::expected<void, std::string> WindowSet::focus_window_impl(std::string_view label) {
  // Like the other requests by label below, this needs a window open under it, since the lookup
  // gives null otherwise.
  find(label)->present();
  return {};
}

std::expected<void, std::string> WindowSet::request_close_impl(std::string_view label) {
  find(label)->request_close();
  return {};
}

void WindowSet::eval_script_impl(std::string_view label, std::string_view script, const ScriptNavigation& navigation) {
  find(label)->run_script(script, navigation);
}

WindowState WindowSet::window_state_impl(std::string_view label) const { return find(label)->state(); }

void WindowSet::toggle_maximize_impl(std::string_view label) { find(label)->toggle_maximize(); }

std::expected<void, std::string> WindowSet::set_app_menu_impl(const MenuBar& bar) {
  try {
    // Checked before anything is stored, so a menu that cannot be built leaves the former one in
    // place.
    if (auto checked = check_menu(bar); !checked) return checked;
    menu_ = bar;
    for (auto& [label, window] : windows_) {
      if (auto set = window->set_menu(*menu_); !set) return set;
    }
    return {};
  } catch (const std::exception& error) {
    return std::unexpected(std::string("the menu could not be built: ") + error.what());
  }
}

void WindowSet::window_destroyed(std::string_view label) {
  auto found = windows_.find(label);
  if (found == windows_.end()) return;
  windows_.erase(found);
  // Closing the last window quits the program; destroy_windows does not come this way, as its map
  // is already empty.
  if (windows_.empty()) quit();
}

std::string WindowSet::page_message(std::string_view label, OriginClass origin, std::string_view message) {
  return page_call_reply(*this, builder_, context_, {.window_label = std::string(label), .origin = origin}, message);
}

void WindowSet::menu_activated(std::string_view label, const MenuItem& item) {
  if (const auto* custom = std::get_if<CustomMenuItem>(&item)) {
    if (builder_.on_menu_event) builder_.on_menu_event(*this, custom->id);
    return;
  }
  const auto* standard = std::get_if<StandardMenuItem>(&item);
  if (standard == nullptr) return;
  // Quitting needs no window, while the other standard actions are dropped when the label's window
  // has gone.
  if (standard->action == StandardAction::quit) {
    quit();
  } else if (NativeWindow* window = find(label); window != nullptr) {
    window->run_edit_command(standard->action);
  }
}

void WindowSet::hand_to_desktop(std::string_view /*label*/, std::string_view uri) {
  // Nothing the user could act on here: a desktop without such a program stays silent.
  (void)launch_default_handler(uri);
}

void WindowSet::reload_keys_pressed(std::string_view label) {
  if (!menu_) return;
  // Takes the same path as picking the item by hand; without a menu, or a reload item in it, the
  // keys do nothing.
  if (const MenuItem* item = reload_keys_item(*menu_)) menu_activated(label, *item);
}

}  // namespace ivro::shell
