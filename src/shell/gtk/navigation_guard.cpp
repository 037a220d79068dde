#include "shell/gtk/navigation_guard.hpp"

namespace ivro::shell::gtk {
namespace {

// A script's navigation starts within milliseconds; a page that keeps it from starting for this
// long is in the way, and waiting longer only keeps the user on it.
constexpr guint start_deadline_ms = 1000;

// The engine turns such an answer into a download, or drops it, and ends its load as it does a
// load that the page stopped while the window was asked about the answer.
bool is_answer_not_shown(WebKitResponsePolicyDecision* decision) {
  if (webkit_response_policy_decision_is_mime_type_supported(decision) == FALSE) return true;
  char* disposition = nullptr;
  SoupMessageHeaders* headers =
      webkit_uri_response_get_http_headers(webkit_response_policy_decision_get_response(decision));
  if (headers == nullptr || soup_message_headers_get_content_disposition(headers, &disposition, nullptr) == FALSE) {
    return false;
  }
  const bool attachment = g_ascii_strcasecmp(disposition, "attachment") == 0;
  g_free(disposition);
  return attachment;
}

}  // namespace

NavigationGuard::NavigationGuard(WebKitWebView* view) : view_(view) {}

NavigationGuard::~NavigationGuard() { stop_watching(); }

void NavigationGuard::expect(const ScriptNavigation& goal) {
  stop_watching();
  if (const auto* address = std::get_if<LoadAddress>(&goal)) {
    goal_ = *address;
  } else if (std::holds_alternative<ReloadPage>(goal)) {
    goal_ = ReloadPage{};
  } else {
    return;
  }
  start_deadline();
}

void NavigationGuard::start_deadline() {
  if (deadline_ != 0) g_source_remove(deadline_);
  deadline_ = g_timeout_add(start_deadline_ms, on_deadline, this);
}

void NavigationGuard::question_opened() {
  if (deadline_ != 0) g_source_remove(deadline_);
  deadline_ = 0;
}

void NavigationGuard::question_answered(bool leave) {
  if (!goal_) return;
  if (leave) {
    start_deadline();
  } else {
    stop_watching();
  }
}

bool NavigationGuard::is_goal(WebKitNavigationAction* action) const {
  if (const auto* address = std::get_if<LoadAddress>(&*goal_)) {
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    return uri != nullptr && address->url == uri;
  }
  return webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_RELOAD;
}

void NavigationGuard::load_directly() {
  const Goal goal = *goal_;
  stop_watching();
  webkit_web_view_terminate_web_process(view_);
  if (const auto* address = std::get_if<LoadAddress>(&goal)) {
    webkit_web_view_load_uri(view_, address->url.c_str());
  } else {
    webkit_web_view_reload(view_);
  }
}

void NavigationGuard::stop_watching() {
  if (deadline_ != 0) g_source_remove(deadline_);
  deadline_ = 0;
  goal_.reset();
  started_ = false;
  answer_not_shown_ = false;
}

void NavigationGuard::navigation_asked(WebKitNavigationAction* action) {
  // Asked for, not yet on its way: the page can still drop it silently, so the deadline stays.
  if (goal_ && !started_ && is_goal(action)) started_ = true;
}

void NavigationGuard::answer_asked(WebKitResponsePolicyDecision* answer) {
  if (started_ && webkit_response_policy_decision_is_main_frame_main_resource(answer) != FALSE) {
    answer_not_shown_ = is_answer_not_shown(answer);
  }
}

void NavigationGuard::load_changed(WebKitLoadEvent event) {
  if (!started_) return;
  if (event == WEBKIT_LOAD_STARTED && deadline_ != 0) {
    g_source_remove(deadline_);
    deadline_ = 0;
  } else if (event == WEBKIT_LOAD_COMMITTED) {
    stop_watching();
  }
}

void NavigationGuard::load_failed(const GError* error) {
  if (!started_) return;
  // Stopped on its way by the page: cancelled outright, or interrupted while the window was
  // asked about the answer, which is where a stop between the question and the reply lands.
  // Any other failure (server down, name not found, a file to save) is the load's own outcome.
  const bool interrupted =
      g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) &&
      !answer_not_shown_;
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) || interrupted) {
    load_directly();
  } else {
    stop_watching();
  }
}

gboolean NavigationGuard::on_deadline(gpointer self) noexcept {
  auto* guard = static_cast<NavigationGuard*>(self);
  guard->deadline_ = 0;
  if (guard->goal_) guard->load_directly();
  return G_SOURCE_REMOVE;
}

}  // namespace ivro::shell::gtk
