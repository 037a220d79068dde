#include "shell/gtk/browsing_keys.hpp"

#include <array>
#include <cmath>
#include <ranges>
#include <utility>

#include "shell/gtk/callback_cast.hpp"

namespace ivro::shell::gtk {
namespace {

struct KeyBinding {
  guint keyval;
  GdkModifierType modifiers;
  BrowsingAction action;
};

constexpr auto control = GDK_CONTROL_MASK;
constexpr auto control_shift = static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_SHIFT_MASK);

// Plus is a shifted key on most layouts, so it comes with Shift held as well as without.
constexpr std::array key_bindings{
    KeyBinding{GDK_KEY_F5, GdkModifierType{}, BrowsingAction::reload},
    KeyBinding{GDK_KEY_r, control, BrowsingAction::reload},
    KeyBinding{GDK_KEY_plus, control, BrowsingAction::zoom_in},
    KeyBinding{GDK_KEY_plus, control_shift, BrowsingAction::zoom_in},
    KeyBinding{GDK_KEY_equal, control, BrowsingAction::zoom_in},
    KeyBinding{GDK_KEY_KP_Add, control, BrowsingAction::zoom_in},
    KeyBinding{GDK_KEY_minus, control, BrowsingAction::zoom_out},
    KeyBinding{GDK_KEY_KP_Subtract, control, BrowsingAction::zoom_out},
    KeyBinding{GDK_KEY_0, control, BrowsingAction::zoom_reset},
    KeyBinding{GDK_KEY_KP_0, control, BrowsingAction::zoom_reset},
    KeyBinding{GDK_KEY_p, control, BrowsingAction::print},
};

// Alt and an arrow are taken before the page: the engine counts an arrow key in a text field as
// used (it moves the caret, or tries to) even with Alt held, so the page would never leave it.
constexpr std::array history_bindings{
    KeyBinding{GDK_KEY_Left, GDK_MOD1_MASK, BrowsingAction::back},
    KeyBinding{GDK_KEY_Right, GDK_MOD1_MASK, BrowsingAction::forward},
};

constexpr std::array zoom_levels{0.3, 0.5, 0.67, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0, 5.0};
// Levels closer than this are the same step: the web view hands back what it was given, but a
// level set elsewhere need not be one of the steps.
constexpr double same_level = 0.005;

constexpr auto relevant_modifiers = static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SHIFT_MASK);

template <std::size_t count>
std::optional<BrowsingAction> find_action(const std::array<KeyBinding, count>& bindings, guint keyval,
                                          GdkModifierType modifiers) {
  const guint key = gdk_keyval_to_lower(keyval);
  const auto held = static_cast<GdkModifierType>(modifiers & relevant_modifiers);
  for (const KeyBinding& binding : bindings) {
    if (binding.keyval == key && binding.modifiers == held) return binding.action;
  }
  return std::nullopt;
}

}  // namespace

std::optional<BrowsingAction> browsing_action(guint keyval, GdkModifierType modifiers) {
  if (auto action = find_action(key_bindings, keyval, modifiers)) return action;
  return find_action(history_bindings, keyval, modifiers);
}

double zoom_step(double level, int direction) {
  if (direction > 0) {
    for (double step : zoom_levels) {
      if (step > level + same_level) return step;
    }
  } else if (direction < 0) {
    for (double step : zoom_levels | std::views::reverse) {
      if (step < level - same_level) return step;
    }
  }
  return level;
}

BrowsingKeys::BrowsingKeys(GtkWindow* window, WebKitWebView* view, std::function<void()> reload,
                           std::function<void()> print)
    : window_(window),
      view_(view),
      reload_(std::move(reload)),
      print_(std::move(print)),
      keys_(adopt_ref(gtk_accel_group_new())),
      history_connection_(window, "key-press-event", as_callback(&on_history_key), this),
      scroll_connection_(view, "scroll-event", as_callback(&on_scroll), this) {
  for (const KeyBinding& binding : key_bindings) {
    // The group keeps the closure; a fresh closure is floating and the group sinks it.
    GClosure* closure = g_cclosure_new(as_callback(&on_key), this, nullptr);
    gtk_accel_group_connect(keys_.get(), binding.keyval, binding.modifiers, GtkAccelFlags{}, closure);
  }
  gtk_window_add_accel_group(window_, keys_.get());
}

BrowsingKeys::~BrowsingKeys() { gtk_window_remove_accel_group(window_, keys_.get()); }

gboolean BrowsingKeys::on_key(GtkAccelGroup* /*group*/, GObject* /*acceleratable*/, guint keyval,
                              GdkModifierType modifiers, gpointer self) noexcept {
  const auto action = browsing_action(keyval, modifiers);
  if (!action) return FALSE;
  try {
    static_cast<BrowsingKeys*>(self)->run(*action);
  } catch (...) {
    // A key that fails to act leaves nothing for the user to act on.
  }
  return TRUE;
}

gboolean BrowsingKeys::on_history_key(GtkWidget* /*window*/, GdkEventKey* event, gpointer self) noexcept {
  const auto action = find_action(history_bindings, event->keyval, static_cast<GdkModifierType>(event->state));
  if (!action) return FALSE;
  static_cast<BrowsingKeys*>(self)->run(*action);
  return TRUE;
}

void BrowsingKeys::run(BrowsingAction action) {
  switch (action) {
    case BrowsingAction::reload:
      reload_();
      break;
    case BrowsingAction::zoom_in:
      zoom(1);
      break;
    case BrowsingAction::zoom_out:
      zoom(-1);
      break;
    case BrowsingAction::zoom_reset:
      webkit_web_view_set_zoom_level(view_, 1.0);
      break;
    case BrowsingAction::back:
      webkit_web_view_go_back(view_);
      break;
    case BrowsingAction::forward:
      webkit_web_view_go_forward(view_);
      break;
    case BrowsingAction::print:
      print_();
      break;
  }
}

void BrowsingKeys::zoom(int direction) {
  webkit_web_view_set_zoom_level(view_, zoom_step(webkit_web_view_get_zoom_level(view_), direction));
}

gboolean BrowsingKeys::on_scroll(GtkWidget* /*widget*/, GdkEventScroll* event, gpointer self) noexcept {
  if ((event->state & relevant_modifiers) != GDK_CONTROL_MASK) return FALSE;
  auto* keys = static_cast<BrowsingKeys*>(self);
  switch (event->direction) {
    case GDK_SCROLL_UP:
      keys->zoom(1);
      break;
    case GDK_SCROLL_DOWN:
      keys->zoom(-1);
      break;
    case GDK_SCROLL_SMOOTH:
      keys->scrolled_ += event->delta_y;
      while (std::abs(keys->scrolled_) >= 1.0) {
        const int direction = keys->scrolled_ < 0 ? 1 : -1;
        keys->zoom(direction);
        keys->scrolled_ += direction;
      }
      break;
    default:
      break;
  }
  return TRUE;
}

}  // namespace ivro::shell::gtk
