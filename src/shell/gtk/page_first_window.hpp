#pragma once

#include <gtk/gtk.h>

namespace ivro::shell::gtk {

// A top-level window in which the focused widget (the web view) sees every key before the
// window's keyboard shortcuts do. The toolkit's own order is the other way round: shortcuts
// first, so an edit shortcut would take Ctrl+Z away from a page with an editor of its own.
//
// The web view hands each key to the page's process and keeps it; when the page leaves the key
// alone (it did not call preventDefault and nothing in the page used it), the web view sends the
// same key event to the window once more and lets it pass that time. So a key reaches the
// shortcuts exactly when the page did not want it. Two exceptions keep the window the user's: the
// menu bar's own key (F10) opens the menu before the page sees it, and while the page's process
// does not answer (a page stuck in a loop), the window's keys come before the page's.
//
// A workaround of the toolkit (GTK 3): its window handles a key press shortcuts first, and
// offers no setting to ask the focused widget first. The window type can go with the move to a
// toolkit whose shortcuts run after the focused widget has declined the key (GTK 4's shortcut
// controllers in the bubble phase), once tests/e2e/test_keys.py passes with a plain window.
[[nodiscard]] GtkWidget* page_first_window_new();

}  // namespace ivro::shell::gtk
