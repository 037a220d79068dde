#pragma once

#include <functional>
#include <optional>
#include <string>

#include <webkit2/webkit2.h>

#include "core/assets/asset_table.hpp"
#include "shell/gtk/failure_page.hpp"
#include "shell/gtk/navigation_guard.hpp"
#include "shell/gtk/popup_host.hpp"
#include "shell/gtk/signal_connection.hpp"
#include "shell/hand_off_budget.hpp"
#include "shell/navigation_decision.hpp"
#include "shell/script_navigation.hpp"

namespace ivro::shell::gtk {

// Every navigation event of one window's web view, each signal connected once and answered in
// the order written in page_navigation.cpp: the guard watches first, the shell's navigation
// rule decides where a navigation goes, the failure page (in the server's window) stands in
// for what failed. What leaves for the desktop, or for a popup window, goes at most once per user
// action.
class PageNavigation {
 public:
  // Called with an address the user opened away from the window, for the desktop.
  using HandOff = std::function<void(const char* uri)>;

  // `server` is the window's stored server address; it may change while this lives. A page
  // window has no failure page: the program's own page does not fail to load. The failure
  // page's calls go to `failure_call`. `popups` opens the popup windows the page may have; none
  // without it.
  PageNavigation(WebKitWebView* view, bool page_window, const std::string& server, const assets::AssetTable& assets,
                 HandOff hand_off, FailurePage::ProgramCall failure_call, PopupHost* popups);
  PageNavigation(const PageNavigation&) = delete;
  PageNavigation& operator=(const PageNavigation&) = delete;
  PageNavigation(PageNavigation&&) = delete;
  PageNavigation& operator=(PageNavigation&&) = delete;
  ~PageNavigation() = default;

  // A script of the program's was handed to the web view to start `goal`.
  void expect(const ScriptNavigation& goal) { guard_.expect(goal); }
  // The page asks whether to leave it, and the user's answer.
  void question_opened() { guard_.question_opened(); }
  void question_answered(bool leave) { guard_.question_answered(leave); }
  // Ends the page's process, which has stopped answering, at the user's word.
  void stop_page();
  [[nodiscard]] bool failure_shown() const { return failure_page_ && failure_page_->shown(); }
  // Where the failure page shown goes back to.
  [[nodiscard]] const std::string& failure_retry_address() const { return failure_page_->retry_address(); }
  // Whether the document last committed is the program's own page. Unlike the web view's
  // address, it does not move while a new load is only on its way.
  [[nodiscard]] bool committed_app_page() const { return committed_app_page_; }

 private:
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self) noexcept;
  static gboolean on_user_input(GtkWidget* widget, GdkEvent* event, gpointer self) noexcept;
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self) noexcept;
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) noexcept;
  static gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent event, const char* uri, GError* error,
                                 gpointer self) noexcept;
  static gboolean on_tls_errors(WebKitWebView* view, const char* uri, GTlsCertificate* certificate,
                                GTlsCertificateFlags errors, gpointer self) noexcept;
  static void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                        gpointer self) noexcept;

  // Where `action` leads, asking for a window of `window` kind (or `other`, for this one); what
  // leaves for the desktop is handed off.
  [[nodiscard]] NavigationVerdict decide(WebKitNavigationAction* action, NavigationKind window);

  WebKitWebView* view_;
  bool page_window_;
  const std::string& server_;
  HandOff hand_off_;
  PopupHost* popups_;
  bool committed_app_page_ = false;
  HandOffBudget hand_offs_;
  NavigationGuard guard_;
  std::optional<FailurePage> failure_page_;
  // Declared last: disconnected before anything they use goes.
  SignalConnection decide_policy_;
  SignalConnection create_;
  SignalConnection button_press_;
  SignalConnection key_press_;
  SignalConnection load_changed_;
  SignalConnection load_failed_;
  SignalConnection tls_errors_;
  SignalConnection terminated_;
};

}  // namespace ivro::shell::gtk
