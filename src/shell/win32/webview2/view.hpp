#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com_ptr.hpp"
#include "deferred_calls.hpp"
#include "environment_source.hpp"
#include "event_registration.hpp"
#include "page_closing.hpp"
#include "page_downloads.hpp"
#include "script_dialogs.hpp"
#include "shell/navigation_decision.hpp"
#include "shell/notification_rule.hpp"
#include "shell/page_permissions_rule.hpp"
#include "shell/win32/web_view.hpp"

namespace ivro::webview2 {

// One window's web view on the engine: a controller filling the window's client area, the page
// bridge, the program's own page for page windows, and the shell's rules for every navigation.
// Everything asked of it before its controller is ready waits, in order.
class View final : public shell::win32::WebView {
 public:
  View(std::shared_ptr<EnvironmentSource> environments, std::shared_ptr<Downloads> downloads, HWND window,
       const shell::win32::WebViewSetup& setup, shell::win32::WebViewEvents& events);
  View(const View&) = delete;
  View& operator=(const View&) = delete;
  ~View() override;

  void navigate(std::string_view url) override;
  void run_program_script(std::string_view script, const shell::ScriptNavigation& navigation) override;
  void fit_to(HWND window) override;
  void window_moved() override;
  void window_activated() override;
  void ask_to_close(std::function<void(bool close)> answer) override;

 private:
  // A load the program's script is meant to start; when the page keeps it from starting, the
  // view starts it on a fresh controller.
  struct Goal {
    // The address to load; for a reload, the page shown when it was asked for.
    std::string address;
    bool any_navigation = false;
    std::optional<std::uint64_t> navigation;
  };

  void start_controller();
  void controller_created(HRESULT result, ICoreWebView2Controller* controller);
  void configure();
  void subscribe_to_events();
  void when_ready(std::function<void()> action);
  void end_controller();
  // Runs `action` later from the message loop, unless this view or its controller ended first.
  void defer(std::function<void()> action);
  template <class Function>
  [[nodiscard]] auto guarded(Function function);

  HRESULT navigation_starting(ICoreWebView2NavigationStartingEventArgs* args, bool frame);
  HRESULT new_window_requested(ICoreWebView2NewWindowRequestedEventArgs* args);
  HRESULT external_scheme(ICoreWebView2LaunchingExternalUriSchemeEventArgs* args);
  // Hands `uri` to the desktop, after the engine's handler, when the shell's rule sends it there.
  void hand_on_if_outside(const std::string& uri, shell::NavigationKind kind, bool user_initiated);
  HRESULT web_message(ICoreWebView2WebMessageReceivedEventArgs* args);
  HRESULT resource_requested(ICoreWebView2WebResourceRequestedEventArgs* args);
  HRESULT navigation_completed(ICoreWebView2NavigationCompletedEventArgs* args);
  HRESULT process_failed(ICoreWebView2ProcessFailedEventArgs* args);
  HRESULT key_pressed(ICoreWebView2AcceleratorKeyPressedEventArgs* args);
  HRESULT zoom_changed();
  void set_zoom(double factor);
  HRESULT permission_requested(ICoreWebView2PermissionRequestedEventArgs* args);
  HRESULT notification_received(ICoreWebView2NotificationReceivedEventArgs* args);
  HRESULT download_starting(ICoreWebView2DownloadStartingEventArgs* args);

  void evaluate_in_program_world(std::string script);
  void watch(const shell::ScriptNavigation& navigation);
  void start_goal_deadline();
  void leave_page_answered(bool leave);
  void goal_missed();
  void browser_ended();
  void show_failure(const shell::LoadFailure& failure);
  // The failure that stands in for the shown page when the engine's process under it ended.
  [[nodiscard]] shell::LoadFailure page_stopped() const;
  [[nodiscard]] std::string shown_address() const;

  std::shared_ptr<EnvironmentSource> environments_;
  HWND window_;
  std::string label_;
  bool page_window_;
  shell::win32::WebViewEvents& events_;
  // Handlers of an ended controller, or of an ended view, find their generation gone.
  std::shared_ptr<std::uint64_t> generation_ = std::make_shared<std::uint64_t>(0);
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> core_;
  std::vector<EventRegistration> registrations_;
  bool ready_ = false;
  std::vector<std::function<void()>> waiting_;
  std::string program_navigation_;
  // What the program last asked the view to load: a page window's page.
  std::string last_asked_;
  bool failure_document_expected_ = false;
  bool failure_shown_ = false;
  std::optional<std::uint64_t> top_navigation_;
  std::string top_navigation_address_;
  std::optional<Goal> goal_;
  // The user's zoom of the server's window. The engine resets a zoom of the user's at each
  // navigation and keeps one the program sets, so the program sets hers; a fresh controller
  // gets it too.
  double zoom_ = 1.0;
  // The user's answers to the window's pages, for the session.
  shell::PermissionMemory permissions_;
  // How many of the page's notifications the engine may still show this minute.
  shell::NotificationRate notifications_;
  PageDownloads downloads_;
  DeferredCalls deferred_;
  // The server page's dialogs and the question before its window closes; declared after what
  // their calls use.
  PageClosing closing_;
  ScriptDialogs dialogs_;
};

}  // namespace ivro::webview2
