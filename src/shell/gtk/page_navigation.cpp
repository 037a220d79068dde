#include "shell/gtk/page_navigation.hpp"

#include <utility>

#include "shell/gtk/app_scheme.hpp"
#include "shell/gtk/callback_cast.hpp"
#include "shell/gtk/navigation_request.hpp"

namespace ivro::shell::gtk {

PageNavigation::PageNavigation(WebKitWebView* view, bool page_window, const std::string& server,
                               const assets::AssetTable& assets, HandOff hand_off,
                               FailurePage::ProgramCall failure_call, PopupHost* popups)
    : view_(view),
      page_window_(page_window),
      server_(server),
      hand_off_(std::move(hand_off)),
      popups_(popups),
      guard_(view),
      decide_policy_(view, "decide-policy", as_callback(&on_decide_policy), this),
      create_(view, "create", as_callback(&on_create), this),
      button_press_(view, "button-press-event", as_callback(&on_user_input), this),
      key_press_(view, "key-press-event", as_callback(&on_user_input), this),
      load_changed_(view, "load-changed", as_callback(&on_load_changed), this),
      load_failed_(view, "load-failed", as_callback(&on_load_failed), this),
      tls_errors_(view, "load-failed-with-tls-errors", as_callback(&on_tls_errors), this),
      terminated_(view, "web-process-terminated", as_callback(&on_web_process_terminated), this) {
  if (!page_window) failure_page_.emplace(view, assets, server, std::move(failure_call));
}

NavigationVerdict PageNavigation::decide(WebKitNavigationAction* action, NavigationKind window) {
  NavigationRequest request = navigation_request(view_, action, window, page_window_, server_);
  // A window without popups has no room for one.
  request.popups_open = popups_ == nullptr ? most_popups : popups_->open_count();
  const NavigationVerdict verdict = decide_navigation(request);
  if (verdict == NavigationVerdict::outside && hand_offs_.take()) {
    hand_off_(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
  }
  return verdict;
}

gboolean PageNavigation::on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                                          WebKitPolicyDecisionType type, gpointer self) noexcept {
  auto* navigation = static_cast<PageNavigation*>(self);
  try {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
      navigation->guard_.answer_asked(WEBKIT_RESPONSE_POLICY_DECISION(decision));
      return FALSE;
    }
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    // The guard only watches; where the navigation goes is the rule's to say.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) navigation->guard_.navigation_asked(action);
    // A new window is never kept, so the engine never goes on to "create" for it.
    const bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    if (navigation->decide(action, new_window ? NavigationKind::new_window : NavigationKind::other) ==
        NavigationVerdict::stay) {
      return FALSE;
    }
  } catch (...) {
    // Refused when in doubt: the page stays as it is.
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// Seen before the page gets the event, so the action is counted before anything it leads to.
gboolean PageNavigation::on_user_input(GtkWidget* /*widget*/, GdkEvent* /*event*/, gpointer self) noexcept {
  static_cast<PageNavigation*>(self)->hand_offs_.user_acted();
  return FALSE;
}

GtkWidget* PageNavigation::on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self) noexcept {
  auto* navigation = static_cast<PageNavigation*>(self);
  try {
    // window.open: a popup of the program's, handed on, or dropped.
    if (navigation->decide(action, NavigationKind::opened_window) == NavigationVerdict::popup &&
        navigation->hand_offs_.take()) {
      return navigation->popups_->open(view);
    }
  } catch (...) {
  }
  return nullptr;
}

void PageNavigation::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) noexcept {
  auto* navigation = static_cast<PageNavigation*>(self);
  navigation->guard_.load_changed(event);
  // Once committed, the web view's address is the document's and stays so until the next load.
  if (event == WEBKIT_LOAD_COMMITTED) navigation->committed_app_page_ = is_app_uri(webkit_web_view_get_uri(view));
  if (navigation->failure_page_) navigation->failure_page_->load_changed(event);
}

gboolean PageNavigation::on_load_failed(WebKitWebView* /*view*/, WebKitLoadEvent /*event*/, const char* uri,
                                        GError* error, gpointer self) noexcept {
  auto* navigation = static_cast<PageNavigation*>(self);
  try {
    // The guard first: a load the page stopped is loaded again, and is no failure to show.
    navigation->guard_.load_failed(error);
    if (navigation->failure_page_ && navigation->failure_page_->load_failed(uri, error)) return TRUE;
  } catch (...) {
  }
  return FALSE;
}

gboolean PageNavigation::on_tls_errors(WebKitWebView* /*view*/, const char* uri, GTlsCertificate* /*certificate*/,
                                       GTlsCertificateFlags errors, gpointer self) noexcept {
  auto* navigation = static_cast<PageNavigation*>(self);
  try {
    if (navigation->failure_page_ && navigation->failure_page_->tls_errors(uri, errors)) return TRUE;
  } catch (...) {
  }
  return FALSE;
}

void PageNavigation::stop_page() {
  if (failure_page_) {
    failure_page_->stop_page();
  } else {
    webkit_web_view_terminate_web_process(view_);
  }
}

void PageNavigation::on_web_process_terminated(WebKitWebView* /*view*/, WebKitWebProcessTerminationReason reason,
                                               gpointer self) noexcept {
  auto* navigation = static_cast<PageNavigation*>(self);
  try {
    if (navigation->failure_page_) navigation->failure_page_->web_process_terminated(reason);
  } catch (...) {
  }
}

}  // namespace ivro::shell::gtk
