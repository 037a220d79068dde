#pragma once

// A stand-in for the web view engine that implements the SDK's real interfaces, for the tests
// of the binding under Wine, where no engine runs. It does what the engine's reference says the
// engine does with what the binding asks (completions posted through the thread's message
// queue; a cancelled navigation completes as cancelled; handlers released on Close), records
// every call, and lets a test raise the engine's events as a page or the user would.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/win32/webview2/com_object.hpp"
#include "shell/win32/webview2/handler.hpp"
#include "shell/win32/webview2/runtime.hpp"

namespace ivro::testing {

using webview2::ComPtr;

// Handlers added to one event, raised in the order they were added.
template <class Handler>
class EventHandlers {
 public:
  HRESULT add(Handler* handler, EventRegistrationToken* token) {
    if (handler == nullptr || token == nullptr) return E_POINTER;
    token->value = ++last_;
    handlers_.emplace_back(last_, ComPtr<Handler>(handler));
    return S_OK;
  }
  HRESULT remove(EventRegistrationToken token) {
    std::erase_if(handlers_, [token](const auto& entry) { return entry.first == token.value; });
    return S_OK;
  }
  template <class... Arguments>
  void raise(Arguments... arguments) {
    // A copy: a handler may remove itself.
    const auto handlers = handlers_;
    for (const auto& [token, handler] : handlers) (void)handler->Invoke(arguments...);
  }
  [[nodiscard]] std::size_t size() const { return handlers_.size(); }
  void clear() { handlers_.clear(); }

 private:
  std::vector<std::pair<__int64, ComPtr<Handler>>> handlers_;
  __int64 last_ = 0;
};

// What a test sees of a web resource response the binding made.
struct FakeResponseSeen {
  int status = 0;
  std::string headers;
  std::string body;
};

class FakeWebView;
class FakeController;

// A download a page started, as the engine runs it once the binding's DownloadStarting handler
// (and its deferral, when it took one) let it go on: what arrives is written at the result
// path, and the end is told through the thread's message queue, as the engine does. A cancel
// leaves what was written, as an engine cut short might.
class FakeDownload final
    : public webview2::ComObject<FakeDownload, webview2::NotImplemented<ICoreWebView2DownloadOperation>> {
 public:
  FakeDownload(std::string uri, std::string suggested_path, INT64 total);

  // What the binding decided.
  bool handled = false;
  bool cancelled = false;
  bool deferred = false;
  bool deferral_completed = false;
  int cancel_calls = 0;
  // Where the engine writes: its own proposal, until the binding sets one.
  std::string result_file_path;

  // The engine, from its message loop: `bytes` arrive (written at the result path); the
  // download ends complete; or it breaks off for `reason`.
  void receive(std::string bytes);
  void complete();
  void interrupt(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason);
  [[nodiscard]] COREWEBVIEW2_DOWNLOAD_STATE state() const { return state_; }
  [[nodiscard]] std::size_t handler_count() const { return state_changed_.size(); }

  HRESULT STDMETHODCALLTYPE add_StateChanged(ICoreWebView2StateChangedEventHandler* handler,
                                             EventRegistrationToken* token) override {
    return state_changed_.add(handler, token);
  }
  HRESULT STDMETHODCALLTYPE remove_StateChanged(EventRegistrationToken token) override {
    return state_changed_.remove(token);
  }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE get_TotalBytesToReceive(INT64* total) override { return (*total = total_, S_OK); }
  HRESULT STDMETHODCALLTYPE get_BytesReceived(INT64* received) override { return (*received = received_, S_OK); }
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) override;
  HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_DOWNLOAD_STATE* state) override { return (*state = state_, S_OK); }
  HRESULT STDMETHODCALLTYPE get_InterruptReason(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON* reason) override {
    return (*reason = reason_, S_OK);
  }
  HRESULT STDMETHODCALLTYPE Cancel() override;

 private:
  void end(COREWEBVIEW2_DOWNLOAD_STATE state, COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason);

  std::string uri_;
  INT64 total_;
  INT64 received_ = 0;
  COREWEBVIEW2_DOWNLOAD_STATE state_ = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason_ = COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE;
  EventHandlers<ICoreWebView2StateChangedEventHandler> state_changed_;
};

// What the binding answered to a page's permission request.
struct PermissionAnswer {
  COREWEBVIEW2_PERMISSION_STATE state = COREWEBVIEW2_PERMISSION_STATE_DEFAULT;
  std::optional<bool> saved_in_profile;
  bool deferred = false;
  bool completed = false;
};

// What the binding answered to a page's dialog.
struct ScriptDialogAnswer {
  // The engine raised it (from its message loop).
  bool raised = false;
  bool deferred = false;
  // The page has its answer: the deferral completed, or the handler returned without one.
  bool completed = false;
  bool accepted = false;
  std::optional<std::string> result_text;
};

// The engine as a whole: the loader's two entry points, and every controller made.
class FakeEngine {
 public:
  FakeEngine();
  FakeEngine(const FakeEngine&) = delete;
  FakeEngine& operator=(const FakeEngine&) = delete;
  ~FakeEngine();

  [[nodiscard]] webview2::Runtime runtime() const;

  // Set before the binding opens the engine.
  bool installed = true;
  HRESULT creation_result = S_OK;

  // What the binding created the environment with.
  bool created_in_single_threaded_apartment = false;
  std::string language;
  std::string profile_folder;
  struct Scheme {
    std::string name;
    bool secure = false;
    bool authority = false;
    std::size_t allowed_origins = 0;
  };
  std::vector<Scheme> schemes;

  int environments_created = 0;
  std::vector<ComPtr<FakeController>> controllers;
  // The web view of the last controller made.
  [[nodiscard]] FakeWebView& view() const;
};

// The settings a web view was given, by name.
class FakeSettings final : public webview2::ComObject<FakeSettings, webview2::NotImplemented<ICoreWebView2Settings3>> {
 public:
  std::map<std::string, BOOL> values;
#define IVRO_FAKE_SETTING(Name)                                                                       \
  HRESULT STDMETHODCALLTYPE put_##Name(BOOL value) override { return (values[#Name] = value, S_OK); } \
  HRESULT STDMETHODCALLTYPE get_##Name(BOOL* value) override { return (*value = values[#Name], S_OK); }
  IVRO_FAKE_SETTING(IsScriptEnabled)
  IVRO_FAKE_SETTING(IsWebMessageEnabled)
  IVRO_FAKE_SETTING(AreDefaultScriptDialogsEnabled)
  IVRO_FAKE_SETTING(IsStatusBarEnabled)
  IVRO_FAKE_SETTING(AreDevToolsEnabled)
  IVRO_FAKE_SETTING(AreDefaultContextMenusEnabled)
  IVRO_FAKE_SETTING(AreHostObjectsAllowed)
  IVRO_FAKE_SETTING(IsZoomControlEnabled)
  IVRO_FAKE_SETTING(IsBuiltInErrorPageEnabled)
  IVRO_FAKE_SETTING(AreBrowserAcceleratorKeysEnabled)
#undef IVRO_FAKE_SETTING
};

class FakeWebView final : public webview2::ComObject<FakeWebView, webview2::NotImplemented<ICoreWebView2_24>> {
 public:
  FakeWebView();

  // What the binding did.
  std::vector<std::string> scripts_on_document_created;
  std::vector<std::string> navigations;  // Navigate and NavigateToString ("<string>" + text)
  std::vector<std::string> posted_json;
  std::vector<std::pair<std::string, std::string>> devtools_calls;
  std::vector<std::string> filters;
  int reloads = 0;
  // The order of what matters in order: document scripts confirmed, navigations.
  std::vector<std::string> log;
  [[nodiscard]] const std::map<std::string, BOOL>& settings() const;
  [[nodiscard]] std::size_t handler_count() const;

  // What the page and the user do. Each returns what the binding decided at once.
  struct Started {
    bool cancelled = false;
    UINT64 id = 0;
  };
  Started start_navigation(const std::string& uri, bool user_initiated, bool redirected = false, UINT64 id = 0);
  bool start_frame_navigation(const std::string& uri);
  void complete_navigation(UINT64 id, bool success,
                           COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN);
  // Navigations the binding started complete by themselves, as they would on a reachable server,
  // unless this is cleared.
  bool loads_complete = true;
  // The shown page's leave handler asks before the binding's navigations leave it.
  bool asks_before_leaving = false;
  // The page never yields: nothing the binding navigates to starts.
  bool hung = false;
  void emit_message(const std::string& source, const std::string& text);
  std::optional<FakeResponseSeen> request(const std::string& uri);
  bool new_window(const std::string& uri, bool user_initiated);
  bool launch_external(const std::string& uri, bool user_initiated);
  void fail_process(COREWEBVIEW2_PROCESS_FAILED_KIND kind);
  // A page at `uri` asks; the answer fills in as the binding decides.
  std::shared_ptr<PermissionAnswer> ask_permission(COREWEBVIEW2_PERMISSION_KIND kind, const std::string& uri);
  // A page of `origin` sends a notification; whether the engine would show it (not handled).
  bool notify(const std::string& origin);
  // The page at `uri` opens an alert, confirm or prompt.
  std::shared_ptr<ScriptDialogAnswer> open_dialog(COREWEBVIEW2_SCRIPT_DIALOG_KIND kind, const std::string& uri,
                                                  const std::string& message, const std::string& default_text = {});
  // The shown page, whose leave handler asks first, is about to be left for `destination`:
  // leaving starts that load, staying drops it.
  std::shared_ptr<ScriptDialogAnswer> leave_page(const std::string& destination);
  // A page starts downloading `uri`; the engine proposes `suggested_path` (in its own download
  // folder, named as the server suggested) and knows `total` bytes are coming (-1: unknown).
  ComPtr<FakeDownload> start_download(const std::string& uri, const std::string& suggested_path, INT64 total = -1);
  [[nodiscard]] std::string source() const { return source_; }

  void closed();

  // The engine's interface, as far as the binding uses it.
  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override;
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR html) override;
  HRESULT STDMETHODCALLTYPE Reload() override;
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override;
  HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(
      LPCWSTR method, LPCWSTR parameters, ICoreWebView2CallDevToolsProtocolMethodCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT) override;
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT, COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS) override;

#define IVRO_FAKE_EVENT(Name, Handler)                                                             \
  HRESULT STDMETHODCALLTYPE add_##Name(Handler* handler, EventRegistrationToken* token) override { \
    return Name##_.add(handler, token);                                                            \
  }                                                                                                \
  HRESULT STDMETHODCALLTYPE remove_##Name(EventRegistrationToken token) override { return Name##_.remove(token); }
  IVRO_FAKE_EVENT(NavigationStarting, ICoreWebView2NavigationStartingEventHandler)
  IVRO_FAKE_EVENT(FrameNavigationStarting, ICoreWebView2NavigationStartingEventHandler)
  IVRO_FAKE_EVENT(NavigationCompleted, ICoreWebView2NavigationCompletedEventHandler)
  IVRO_FAKE_EVENT(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler)
  IVRO_FAKE_EVENT(WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler)
  IVRO_FAKE_EVENT(WebResourceRequested, ICoreWebView2WebResourceRequestedEventHandler)
  IVRO_FAKE_EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler)
  IVRO_FAKE_EVENT(LaunchingExternalUriScheme, ICoreWebView2LaunchingExternalUriSchemeEventHandler)
  IVRO_FAKE_EVENT(ServerCertificateErrorDetected, ICoreWebView2ServerCertificateErrorDetectedEventHandler)
  IVRO_FAKE_EVENT(PermissionRequested, ICoreWebView2PermissionRequestedEventHandler)
  IVRO_FAKE_EVENT(ScriptDialogOpening, ICoreWebView2ScriptDialogOpeningEventHandler)
  IVRO_FAKE_EVENT(DownloadStarting, ICoreWebView2DownloadStartingEventHandler)
  IVRO_FAKE_EVENT(NotificationReceived, ICoreWebView2NotificationReceivedEventHandler)
#undef IVRO_FAKE_EVENT

  ComPtr<ICoreWebView2Environment> environment;

 private:
  EventHandlers<ICoreWebView2NavigationStartingEventHandler> NavigationStarting_;
  EventHandlers<ICoreWebView2NavigationStartingEventHandler> FrameNavigationStarting_;
  EventHandlers<ICoreWebView2NavigationCompletedEventHandler> NavigationCompleted_;
  EventHandlers<ICoreWebView2NewWindowRequestedEventHandler> NewWindowRequested_;
  EventHandlers<ICoreWebView2WebMessageReceivedEventHandler> WebMessageReceived_;
  EventHandlers<ICoreWebView2WebResourceRequestedEventHandler> WebResourceRequested_;
  EventHandlers<ICoreWebView2ProcessFailedEventHandler> ProcessFailed_;
  EventHandlers<ICoreWebView2LaunchingExternalUriSchemeEventHandler> LaunchingExternalUriScheme_;
  EventHandlers<ICoreWebView2ServerCertificateErrorDetectedEventHandler> ServerCertificateErrorDetected_;
  EventHandlers<ICoreWebView2PermissionRequestedEventHandler> PermissionRequested_;
  EventHandlers<ICoreWebView2ScriptDialogOpeningEventHandler> ScriptDialogOpening_;
  EventHandlers<ICoreWebView2DownloadStartingEventHandler> DownloadStarting_;
  EventHandlers<ICoreWebView2NotificationReceivedEventHandler> NotificationReceived_;

  void program_navigation(const std::string& uri);
  // Raises the dialog from the message loop; `then` learns the answer once the page has it.
  std::shared_ptr<ScriptDialogAnswer> raise_dialog(COREWEBVIEW2_SCRIPT_DIALOG_KIND kind, const std::string& uri,
                                                   const std::string& message, const std::string& default_text,
                                                   std::function<void(bool accepted)> then);

  ComPtr<FakeSettings> settings_;
  std::string source_;
  UINT64 last_navigation_ = 0;
};

class FakeController final
    : public webview2::ComObject<FakeController, webview2::NotImplemented<ICoreWebView2Controller>> {
 public:
  explicit FakeController(HWND parent);

  HWND parent;
  ComPtr<FakeWebView> web_view;
  std::optional<RECT> bounds;
  std::optional<bool> visible;
  int focus_moves = 0;
  int parent_moves = 0;
  bool is_closed = false;

  // A key the user typed while the page had the focus; whether the binding handled it.
  bool key(UINT virtual_key, COREWEBVIEW2_KEY_EVENT_KIND kind = COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN);

  // Zoom as the engine keeps it: the user's zoom (Ctrl+wheel, Ctrl+plus) lasts until the next
  // navigation, which goes back to the zoom the program set last; Ctrl+0 goes back to that too.
  double zoom = 1.0;
  double set_zoom = 1.0;
  void user_zooms(double factor);
  void navigated();
  void user_resets_zoom();

  HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* factor) override;
  HRESULT STDMETHODCALLTYPE put_ZoomFactor(double factor) override;
  HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged(ICoreWebView2ZoomFactorChangedEventHandler* handler,
                                                  EventRegistrationToken* token) override {
    return zoom_changed_.add(handler, token);
  }
  HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(EventRegistrationToken token) override {
    return zoom_changed_.remove(token);
  }

  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** core) override;
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT value) override;
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL value) override;
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON) override;
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override;
  HRESULT STDMETHODCALLTYPE Close() override;
  HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* handler,
                                                      EventRegistrationToken* token) override {
    return keys_.add(handler, token);
  }
  HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(EventRegistrationToken token) override {
    return keys_.remove(token);
  }

 private:
  void zoom_to(double factor);

  EventHandlers<ICoreWebView2AcceleratorKeyPressedEventHandler> keys_;
  EventHandlers<ICoreWebView2ZoomFactorChangedEventHandler> zoom_changed_;
};

// Runs the thread's messages until `done()` holds, for at most ten seconds; whether it held.
template <class Condition>
bool pump_until(Condition done) {
  const DWORD deadline = GetTickCount() + 10'000;
  while (!done()) {
    if (static_cast<LONG>(deadline - GetTickCount()) <= 0) return false;
    (void)MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

}  // namespace ivro::testing
