#pragma once

#include <webkit2/webkit2.h>

namespace ivro::shell::gtk {

// Leaves out of the web view's context menus the one item the engine has no Spanish label for,
// "Insert Emoji", with the separator that would be left hanging after it; the engine's other
// items follow the user's language. For as long as the view lives.
void leave_out_untranslated_items(WebKitWebView* view);

}  // namespace ivro::shell::gtk
