#pragma once

#include <deque>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/signal_connection.hpp"

namespace ivro::shell::gtk {

// Finding text in the page of a window on the server, the way browsers do: Ctrl+F (when the
// page leaves the key) or F3 opens a search bar at the top of the window; typing finds as the
// user types, letter case aside, and the bar counts "N de M"; Enter and F3 go to the next match,
// Shift+Enter and Shift+F3 to the one before, both round the ends; Escape closes the bar and
// gives the keyboard back to the page. The menus are fixed, so no menu item offers it.
class FindBar {
 public:
  // `program_world` is the script world in which the program's scripts run.
  FindBar(GtkWindow* window, WebKitWebView* view, const char* program_world);
  FindBar(const FindBar&) = delete;
  FindBar& operator=(const FindBar&) = delete;
  FindBar(FindBar&&) = delete;
  FindBar& operator=(FindBar&&) = delete;
  ~FindBar();

  // The bar to pack above the web view; hidden, it takes no room.
  [[nodiscard]] GtkWidget* widget() const { return bar_.get(); }

 private:
  enum class Step { first, next, previous };

  static gboolean on_key(GtkAccelGroup* group, GObject* acceleratable, guint keyval, GdkModifierType modifiers,
                         gpointer self) noexcept;
  static void on_search_changed(GtkSearchEntry* entry, gpointer self) noexcept;
  static void on_activate(GtkEntry* entry, gpointer self) noexcept;
  static gboolean on_entry_key(GtkWidget* entry, GdkEventKey* event, gpointer self) noexcept;
  static void on_next(gpointer source, gpointer self) noexcept;
  static void on_previous(gpointer source, gpointer self) noexcept;
  static void on_search_mode(GObject* bar, GParamSpec* property, gpointer self) noexcept;
  static void on_found(WebKitFindController* controller, guint match_count, gpointer self) noexcept;
  static void on_not_found(WebKitFindController* controller, gpointer self) noexcept;
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) noexcept;

  void open();
  // Looks for the entry's text from the top of the page.
  void search_from_top();
  void step(Step step);
  void show_count();

  GtkWindow* window_;
  WebKitWebView* view_;
  WebKitFindController* finder_;
  std::string program_world_;
  GObjectPtr<GtkWidget> bar_;
  GtkWidget* entry_;     // owned by bar_
  GtkWidget* count_;     // owned by bar_
  GtkWidget* next_;      // owned by bar_
  GtkWidget* previous_;  // owned by bar_
  GObjectPtr<GtkAccelGroup> keys_;
  // The engine tells how many matches there are when it looks for new text, and never which
  // one it went to: the bar counts its own way along them from the first, one step per answer
  // the engine still owes.
  std::deque<Step> waiting_;
  guint matches_ = 0;
  guint current_ = 0;
  // Declared last: disconnected before anything they use goes.
  SignalConnection search_changed_;
  SignalConnection activate_;
  SignalConnection entry_key_;
  SignalConnection next_match_;
  SignalConnection previous_match_;
  SignalConnection next_clicked_;
  SignalConnection previous_clicked_;
  SignalConnection search_mode_;
  SignalConnection found_;
  SignalConnection not_found_;
  SignalConnection load_changed_;
};

}  // namespace ivro::shell::gtk
