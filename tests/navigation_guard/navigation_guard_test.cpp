// The navigation guard in a real web view, against a real HTTP server on the loopback interface.
// The interruptions a hostile page causes by timing (a stop that lands while the engine asks the
// window about an answer) are made here on purpose, by a window that declines the answer once.

#include <gtest/gtest.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/gtk/callback_cast.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/page_navigation.hpp"

namespace ivro::shell::gtk {
namespace {

constexpr guint wait_limit_seconds = 60;

// Counts the requests for each path and answers a page, or a file to save for /file.
class LoopbackServer {
 public:
  LoopbackServer() : server_(adopt_ref(soup_server_new(nullptr, nullptr))) {
    soup_server_add_handler(server_.get(), nullptr, &serve, this, nullptr);
    GError* error = nullptr;
    listening_ = soup_server_listen_local(server_.get(), 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error) != FALSE;
    if (error != nullptr) g_error_free(error);
  }

  [[nodiscard]] bool listening() const { return listening_; }

  [[nodiscard]] std::string address(const char* path) const {
    GSList* uris = soup_server_get_uris(server_.get());
    const int port = uris != nullptr ? g_uri_get_port(static_cast<GUri*>(uris->data)) : 0;
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    return "http://127.0.0.1:" + std::to_string(port) + path;
  }

  [[nodiscard]] int requests(const std::string& path) const {
    const auto found = requests_.find(path);
    return found == requests_.end() ? 0 : found->second;
  }

 private:
  static void serve(SoupServer* /*server*/, SoupServerMessage* message, const char* path, GHashTable* /*query*/,
                    gpointer self) {
    ++static_cast<LoopbackServer*>(self)->requests_[path];
    soup_server_message_set_status(message, 200, nullptr);
    if (std::string_view(path) == "/file") {
      soup_message_headers_append(soup_server_message_get_response_headers(message), "Content-Disposition",
                                  "attachment; filename=\"informe.bin\"");
      soup_server_message_set_response(message, "application/octet-stream", SOUP_MEMORY_STATIC, "datos", 5);
      return;
    }
    static constexpr std::string_view page = "<!doctype html><title>página</title><p>página</p>";
    soup_server_message_set_response(message, "text/html; charset=utf-8", SOUP_MEMORY_STATIC, page.data(), page.size());
  }

  GObjectPtr<SoupServer> server_;
  bool listening_ = false;
  std::map<std::string, int> requests_;
};

// What the web view went through, in the order its handlers see it: each is connected after the
// window's, so it sees the guard's reaction already done.
struct Seen {
  std::vector<std::string> committed;
  std::vector<std::string> failed;
  std::vector<GQuark> failure_domains;
  int terminations = 0;
  int downloads = 0;
  // Answers for this address the window declines, as a page's stop at that moment makes it.
  std::string declined_address;
  int declines_left = 0;
};

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer seen) {
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<Seen*>(seen)->committed.emplace_back(webkit_web_view_get_uri(view));
}

gboolean on_load_failed(WebKitWebView* /*view*/, WebKitLoadEvent /*event*/, const char* uri, GError* error,
                        gpointer seen) {
  static_cast<Seen*>(seen)->failed.emplace_back(uri);
  static_cast<Seen*>(seen)->failure_domains.push_back(error->domain);
  return FALSE;
}

void on_terminated(WebKitWebView* /*view*/, WebKitWebProcessTerminationReason /*reason*/, gpointer seen) {
  ++static_cast<Seen*>(seen)->terminations;
}

gboolean on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  auto* seen = static_cast<Seen*>(data);
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE || seen->declines_left == 0) return FALSE;
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(WEBKIT_RESPONSE_POLICY_DECISION(decision));
  if (seen->declined_address != webkit_uri_response_get_uri(response)) return FALSE;
  --seen->declines_left;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void on_download_started(WebKitWebContext* /*context*/, WebKitDownload* download, gpointer seen) {
  ++static_cast<Seen*>(seen)->downloads;
  // Nothing is written: the download having started is all the test looks at.
  webkit_download_cancel(download);
}

class NavigationGuardTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = gtk_init_check(nullptr, nullptr) != FALSE; }

  void SetUp() override {
    ASSERT_TRUE(display_) << "needs a display: run under xvfb-run";
    ASSERT_TRUE(server_.listening());
    window_ = gtk_offscreen_window_new();
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context_.get()));
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    gtk_widget_show_all(window_);
    // The guard as the server's window feeds it, with no failure page to show (the asset table
    // is empty), nothing handed to the desktop, no call of a failure page's to answer and no
    // popups.
    server_address_ = server_.address("/start");
    navigation_.emplace(
        view_, false, server_address_, no_assets_, [](const char*) {}, [](std::string_view) { return std::string(); },
        nullptr);
    g_signal_connect(view_, "load-changed", as_callback(&on_load_changed), &seen_);
    g_signal_connect(view_, "load-failed", as_callback(&on_load_failed), &seen_);
    g_signal_connect(view_, "web-process-terminated", as_callback(&on_terminated), &seen_);
    g_signal_connect(view_, "decide-policy", as_callback(&on_decide_policy), &seen_);
    download_handler_ = g_signal_connect(context_.get(), "download-started", as_callback(&on_download_started), &seen_);

    webkit_web_view_load_uri(view_, server_.address("/start").c_str());
    wait_until([&] { return committed(server_.address("/start")) && !webkit_web_view_is_loading(view_); },
               "the first page to load");
  }

  void TearDown() override {
    g_signal_handler_disconnect(context_.get(), download_handler_);
    navigation_.reset();
    if (window_ != nullptr) gtk_widget_destroy(window_);
  }

  // The page's own script goes to `address`, as the program's script in the page does.
  void leave_for(const std::string& address) {
    const std::string script = "location.replace(\"" + address + "\");";
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    navigation_->expect(LoadAddress{address});
  }

  [[nodiscard]] bool committed(const std::string& address) const {
    return std::ranges::find(seen_.committed, address) != seen_.committed.end();
  }

  static void wait_until(const std::function<bool()>& done, const char* what) {
    bool late = false;
    const guint timer = g_timeout_add_seconds(
        wait_limit_seconds,
        [](gpointer flag) -> gboolean {
          *static_cast<bool*>(flag) = true;
          return G_SOURCE_REMOVE;
        },
        &late);
    while (!done() && !late) g_main_context_iteration(nullptr, TRUE);
    if (!late) g_source_remove(timer);
    ASSERT_FALSE(late) << "waited " << wait_limit_seconds << " s for " << what;
  }

  static inline bool display_ = false;
  LoopbackServer server_;
  GObjectPtr<WebKitWebContext> context_ = adopt_ref(webkit_web_context_new_ephemeral());
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  assets::AssetTable no_assets_{std::span<const assets::AssetEntry>{}};
  std::string server_address_;
  std::optional<PageNavigation> navigation_;
  Seen seen_;
  gulong download_handler_ = 0;
};

TEST_F(NavigationGuardTest, AGoalInterruptedAtItsAnswerIsLoadedAgainInAFreshProcess) {
  const std::string goal = server_.address("/goal");
  seen_.declined_address = goal;
  seen_.declines_left = 1;

  leave_for(goal);

  wait_until([&] { return committed(goal); }, "the goal to be shown");
  EXPECT_EQ(seen_.failed, std::vector<std::string>{goal});
  EXPECT_EQ(seen_.terminations, 1);
  EXPECT_EQ(server_.requests("/goal"), 2);
}

TEST_F(NavigationGuardTest, AGoalAnsweredWithAFileIsNotAskedForAgain) {
  const std::string goal = server_.address("/file");

  leave_for(goal);

  // The two arrive in either order.
  wait_until([&] { return !seen_.failed.empty() && seen_.downloads == 1; },
             "the file's download and the end of its load");
  // The engine ends such a load the same way as a declined answer; the guard tells them apart
  // by the answer, and a second request would be a second download.
  EXPECT_EQ(seen_.failure_domains, std::vector<GQuark>{WEBKIT_POLICY_ERROR});
  EXPECT_EQ(seen_.terminations, 0);
  EXPECT_EQ(server_.requests("/file"), 1);
}

}  // namespace
}  // namespace ivro::shell::gtk
