#include "shell/gtk/context_menu.hpp"

#include "shell/gtk/callback_cast.hpp"

namespace ivro::shell::gtk {
namespace {

bool untranslated(WebKitContextMenuItem* item) {
  return webkit_context_menu_item_get_stock_action(item) == WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI;
}

// A separator that ends the menu, or follows another, only stood before what was taken out.
void drop_hanging_separators(WebKitContextMenu* menu) {
  bool after_separator = true;
  for (guint position = 0; position < webkit_context_menu_get_n_items(menu);) {
    WebKitContextMenuItem* item = webkit_context_menu_get_item_at_position(menu, position);
    const bool separator = webkit_context_menu_item_is_separator(item) != FALSE;
    if (separator && (after_separator || position + 1 == webkit_context_menu_get_n_items(menu))) {
      webkit_context_menu_remove(menu, item);
      continue;
    }
    after_separator = separator;
    ++position;
  }
}

gboolean on_context_menu(WebKitWebView* /*view*/, WebKitContextMenu* menu, GdkEvent* /*event*/,
                         WebKitHitTestResult* /*hit*/, gpointer /*data*/) noexcept {
  bool removed = false;
  for (guint position = 0; position < webkit_context_menu_get_n_items(menu);) {
    WebKitContextMenuItem* item = webkit_context_menu_get_item_at_position(menu, position);
    if (untranslated(item)) {
      webkit_context_menu_remove(menu, item);
      removed = true;
    } else {
      ++position;
    }
  }
  if (removed) drop_hanging_separators(menu);
  // The menu still shows, as it now is.
  return FALSE;
}

}  // namespace

void leave_out_untranslated_items(WebKitWebView* view) {
  g_signal_connect(view, "context-menu", as_callback(&on_context_menu), nullptr);
}

}  // namespace ivro::shell::gtk
