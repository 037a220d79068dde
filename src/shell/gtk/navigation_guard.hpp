#pragma once

#include <optional>
#include <variant>

#include <webkit2/webkit2.h>

#include "shell/script_navigation.hpp"

namespace ivro::shell::gtk {

// Sees through a load that a script of the program's started in one web view. Page script can
// cancel such a navigation before it starts (window.stop() at every tick), keep it from starting
// (a page that never yields), or stop it on its way, even while the engine asks the window about
// its answer; it can stop a load that the shell starts the same way. So when the page got in the
// way, the guard ends the page's web process and loads the goal in a fresh one, where no script
// of that page runs any more. A navigation that has started is left to finish however slow the
// server is.
//
// Engine behaviour this works around: a page's script can stop a navigation that the program
// started, and WebKitGTK offers no load the page cannot stop. It can go once script worlds of
// the program's own can start navigations the page cannot cancel.
//
// It connects to nothing itself: the window hands it each event of its web view, in the order
// written in PageNavigation.
class NavigationGuard {
 public:
  explicit NavigationGuard(WebKitWebView* view);
  NavigationGuard(const NavigationGuard&) = delete;
  NavigationGuard& operator=(const NavigationGuard&) = delete;
  NavigationGuard(NavigationGuard&&) = delete;
  NavigationGuard& operator=(NavigationGuard&&) = delete;
  ~NavigationGuard();

  // Watches for `goal` from now on, in place of any earlier one.
  void expect(const ScriptNavigation& goal);

  // The engine asks about a navigation, or about the answer to one.
  void navigation_asked(WebKitNavigationAction* action);
  void answer_asked(WebKitResponsePolicyDecision* answer);
  void load_changed(WebKitLoadEvent event);
  void load_failed(const GError* error);
  // The page asks the user whether to leave it. The goal waits for the answer without a
  // deadline: "stay" drops it, "leave" lets it go on and the deadline starts anew.
  void question_opened();
  void question_answered(bool leave);

 private:
  using Goal = std::variant<LoadAddress, ReloadPage>;

  static gboolean on_deadline(gpointer self) noexcept;

  [[nodiscard]] bool is_goal(WebKitNavigationAction* action) const;
  void load_directly();
  void start_deadline();
  void stop_watching();

  WebKitWebView* view_;
  std::optional<Goal> goal_;
  bool started_ = false;
  // The goal's answer is one the window does not show (a file to save), so its load ends
  // without the page having stopped it.
  bool answer_not_shown_ = false;
  guint deadline_ = 0;
};

}  // namespace ivro::shell::gtk
