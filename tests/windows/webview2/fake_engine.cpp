/*
 * Plays the WebView2 engine inside the test process, so that the binding runs against COM objects
 * whose behaviour a test controls. The binding gets the functions of runtime(), which lead to an
 * environment, a controller and its web view; the test then raises the engine's events through
 * plain methods. Argument objects carry an event's data to the handlers and bring their decisions
 * back, as a return value or in a shared record. Answers the engine gives later go through one
 * queue, a completion per window message, so the thread has to pump messages for them to arrive.
 */
#include "fake_engine.hpp"

#include <objbase.h>
#include <shlwapi.h>

#include <array>
#include <deque>
#include <fstream>
#include <functional>
#include <utility>

#include "platform/utf8_path.hpp"
#include "platform/wide_text.hpp"
#include "shell/win32/webview2/co_task_text.hpp"

namespace ivro::testing {
namespace {

using webview2::ComObject;
using webview2::NotImplemented;

// The runtime's functions capture nothing and find the engine here. The constructor sets it and
// the destructor clears it, so tests must keep one FakeEngine alive at a time.
FakeEngine* current_engine = nullptr;

// Strings are held as UTF-8 and leave as wide text in task memory, the COM convention by which the
// caller frees what it receives.
HRESULT copy_out(const std::string& text, LPWSTR* out) {
  return webview2::copy_to_task_memory(platform::wide_from_utf8(text), out);
}

std::string taken(LPWSTR text) { return webview2::take_from_task_memory(text); }

// COM callers may pass null for a text; it becomes an empty string here.
std::string narrow(LPCWSTR text) { return text == nullptr ? std::string() : platform::utf8_from_wide(text); }

// The engine answers from its message loop, never inside the call that asked.
class Completions {
 public:
  // Built on first use, with its window owned by the thread that got here first. Window and queue
  // last until the process ends, so a completion a test leaves behind runs when a later test pumps
  // messages.
  static Completions& instance() {
    static Completions completions;
    return completions;
  }
  // One message is posted for one queued completion, and both queues are first in, first out, so
  // answers arrive in the order they were asked for.
  void post(std::function<void()> completion) {
    pending_.push_back(std::move(completion));
    PostMessageW(window_, WM_APP, 0, 0);
  }

 private:
  Completions() {
    WNDCLASSEXW description{};
    description.cbSize = sizeof(description);
    description.lpfnWndProc = procedure;
    description.hInstance = GetModuleHandleW(nullptr);
    description.lpszClassName = L"IvroFakeEngine";
    RegisterClassExW(&description);
    // A message-only window: it is invisible, and it gives the completions a place in the thread's
    // ordinary message loop.
    window_ = CreateWindowExW(0, L"IvroFakeEngine", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  }
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Messages sent while the window is being created take this way out. They must not reach
    // instance(), whose static object is still under construction then.
    if (message != WM_APP) return DefWindowProcW(window, message, wparam, lparam);
    auto& self = instance();
    if (!self.pending_.empty()) {
      // Taken off the queue before it runs: a completion may post more work or pump messages
      // itself, and must not be found at the front again.
      auto completion = std::move(self.pending_.front());
      self.pending_.pop_front();
      completion();
    }
    return 0;
  }

  HWND window_ = nullptr;
  std::deque<std::function<void()>> pending_;
};

void post(std::function<void()> completion) { Completions::instance().post(std::move(completion)); }

// Lives for one raise of the event. In this and the following argument classes the getters write
// the value and then yield S_OK through the comma operator, and a setter keeps the handler's
// decision for the method that raised the event.
class NavigationStartingArgs final
    : public ComObject<NavigationStartingArgs, NotImplemented<ICoreWebView2NavigationStartingEventArgs>> {
 public:
  NavigationStartingArgs(std::string uri, bool user, bool redirected, UINT64 id)
      : uri_(std::move(uri)), user_(user), redirected_(redirected), id_(id) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return copy_out(uri_, uri); }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* user) override { return (*user = user_, S_OK); }
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* redirected) override { return (*redirected = redirected_, S_OK); }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override { return (*id = id_, S_OK); }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override { return (*cancel = cancel_, S_OK); }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override { return (cancel_ = cancel, S_OK); }
  // Read by the raising method once the handlers have returned.
  BOOL cancel_ = FALSE;

 private:
  std::string uri_;
  BOOL user_;
  BOOL redirected_;
  UINT64 id_;
};

class NavigationCompletedArgs final
    : public ComObject<NavigationCompletedArgs, NotImplemented<ICoreWebView2NavigationCompletedEventArgs>> {
 public:
  NavigationCompletedArgs(UINT64 id, bool success, COREWEBVIEW2_WEB_ERROR_STATUS status)
      : id_(id), success_(success), status_(status) {}
  HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* success) override { return (*success = success_, S_OK); }
  HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* status) override {
    return (*status = status_, S_OK);
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override { return (*id = id_, S_OK); }

 private:
  UINT64 id_;
  BOOL success_;
  COREWEBVIEW2_WEB_ERROR_STATUS status_;
};

class WebMessageArgs final
    : public ComObject<WebMessageArgs, NotImplemented<ICoreWebView2WebMessageReceivedEventArgs>> {
 public:
  WebMessageArgs(std::string source, std::string text) : source_(std::move(source)), text_(std::move(text)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override { return copy_out(source_, source); }
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* text) override { return copy_out(text_, text); }

 private:
  std::string source_;
  std::string text_;
};

class ResourceRequest final : public ComObject<ResourceRequest, NotImplemented<ICoreWebView2WebResourceRequest>> {
 public:
  explicit ResourceRequest(std::string uri) : uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return copy_out(uri_, uri); }

 private:
  std::string uri_;
};

// Keeps its own reference to the content stream, so the body can still be read after the handler
// that supplied it has returned.
class ResourceResponse final : public ComObject<ResourceResponse, NotImplemented<ICoreWebView2WebResourceResponse>> {
 public:
  ResourceResponse(IStream* content, int status, std::string headers)
      : content(content), status(status), headers(std::move(headers)) {}
  ComPtr<IStream> content;
  int status;
  std::string headers;
};

class ResourceRequestedArgs final
    : public ComObject<ResourceRequestedArgs, NotImplemented<ICoreWebView2WebResourceRequestedEventArgs>> {
 public:
  explicit ResourceRequestedArgs(std::string uri) : request_(ResourceRequest::make(std::move(uri))) {}
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override {
    *request = request_.get();
    // The caller releases what it is handed, so the pointer has to leave with a reference of its
    // own.
    request_->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override {
    // Only responses the environment made can be handed back.
    response_ = ComPtr<ResourceResponse>(static_cast<ResourceResponse*>(response));
    return S_OK;
  }
  // Stays empty when no handler answers, which request() reports as nullopt.
  ComPtr<ResourceResponse> response_;

 private:
  ComPtr<ResourceRequest> request_;
};

class NewWindowArgs final : public ComObject<NewWindowArgs, NotImplemented<ICoreWebView2NewWindowRequestedEventArgs>> {
 public:
  NewWindowArgs(std::string uri, bool user) : uri_(std::move(uri)), user_(user) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return copy_out(uri_, uri); }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* user) override { return (*user = user_, S_OK); }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override { return (handled_ = handled, S_OK); }
  BOOL handled_ = FALSE;

 private:
  std::string uri_;
  BOOL user_;
};

class ExternalSchemeArgs final
    : public ComObject<ExternalSchemeArgs, NotImplemented<ICoreWebView2LaunchingExternalUriSchemeEventArgs>> {
 public:
  ExternalSchemeArgs(std::string uri, bool user) : uri_(std::move(uri)), user_(user) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return copy_out(uri_, uri); }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* user) override { return (*user = user_, S_OK); }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override { return (cancel_ = cancel, S_OK); }
  BOOL cancel_ = FALSE;

 private:
  std::string uri_;
  BOOL user_;
};

class ProcessFailedArgs final
    : public ComObject<ProcessFailedArgs, NotImplemented<ICoreWebView2ProcessFailedEventArgs>> {
 public:
  explicit ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind) : kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) override {
    return (*kind = kind_, S_OK);
  }

 private:
  COREWEBVIEW2_PROCESS_FAILED_KIND kind_;
};

class KeyArgs final : public ComObject<KeyArgs, NotImplemented<ICoreWebView2AcceleratorKeyPressedEventArgs>> {
 public:
  KeyArgs(UINT key, COREWEBVIEW2_KEY_EVENT_KIND kind) : key_(key), kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* kind) override {
    return (*kind = kind_, S_OK);
  }
  HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* key) override { return (*key = key_, S_OK); }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override { return (handled_ = handled, S_OK); }
  BOOL handled_ = FALSE;

 private:
  UINT key_;
  COREWEBVIEW2_KEY_EVENT_KIND kind_;
};

// Completing works once; a second Complete finds the function gone and fails with
// ERROR_INVALID_STATE.
class Deferral final : public ComObject<Deferral, NotImplemented<ICoreWebView2Deferral>> {
 public:
  explicit Deferral(std::function<void()> completed) : completed_(std::move(completed)) {}
  HRESULT STDMETHODCALLTYPE Complete() override {
    if (!completed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    // Emptied before the call, so a Complete made from inside the function already sees the
    // deferral as done. What the function captured is released after it has run.
    std::exchange(completed_, nullptr)();
    return S_OK;
  }

 private:
  std::function<void()> completed_;
};

template <class Object>
HRESULT hand_out(ComPtr<Object> made, ICoreWebView2Deferral** out) {
  *out = made.get();
  // `made` gives up its reference when this function returns; without the extra one the caller
  // would receive a destroyed object.
  made->AddRef();
  return S_OK;
}

// Writes the handlers' decisions into a record shared with the test, which can read them after
// this object has gone. With a deferral they may be filled in long after the event was raised.
class PermissionArgs final
    : public ComObject<PermissionArgs, NotImplemented<ICoreWebView2PermissionRequestedEventArgs3>> {
 public:
  PermissionArgs(COREWEBVIEW2_PERMISSION_KIND kind, std::string uri, std::shared_ptr<PermissionAnswer> answer)
      : kind_(kind), uri_(std::move(uri)), answer_(std::move(answer)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return copy_out(uri_, uri); }
  HRESULT STDMETHODCALLTYPE get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* kind) override {
    return (*kind = kind_, S_OK);
  }
  HRESULT STDMETHODCALLTYPE put_State(COREWEBVIEW2_PERMISSION_STATE state) override {
    return (answer_->state = state, S_OK);
  }
  HRESULT STDMETHODCALLTYPE put_SavesInProfile(BOOL saves) override {
    return (answer_->saved_in_profile = saves != FALSE, S_OK);
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override {
    answer_->deferred = true;
    // The deferral holds the record and not these arguments, so completing it works whether or not
    // they still exist.
    return hand_out(Deferral::make([answer = answer_] { answer->completed = true; }), deferral);
  }

 private:
  COREWEBVIEW2_PERMISSION_KIND kind_;
  std::string uri_;
  std::shared_ptr<PermissionAnswer> answer_;
};

// The answer goes into a record shared with the test. Accept and the result text merely change
// that record; the page learns of it in finish(), either when a deferral completes or when the
// handler returns without one.
class ScriptDialogArgs final
    : public ComObject<ScriptDialogArgs, NotImplemented<ICoreWebView2ScriptDialogOpeningEventArgs>> {
 public:
  ScriptDialogArgs(COREWEBVIEW2_SCRIPT_DIALOG_KIND kind, std::string uri, std::string message, std::string default_text,
                   std::shared_ptr<ScriptDialogAnswer> answer, std::function<void(bool)> then)
      : kind_(kind),
        uri_(std::move(uri)),
        message_(std::move(message)),
        default_text_(std::move(default_text)),
        answer_(std::move(answer)),
        then_(std::move(then)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return copy_out(uri_, uri); }
  HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_SCRIPT_DIALOG_KIND* kind) override { return (*kind = kind_, S_OK); }
  HRESULT STDMETHODCALLTYPE get_Message(LPWSTR* message) override { return copy_out(message_, message); }
  HRESULT STDMETHODCALLTYPE get_DefaultText(LPWSTR* text) override { return copy_out(default_text_, text); }
  HRESULT STDMETHODCALLTYPE Accept() override { return (answer_->accepted = true, S_OK); }
  HRESULT STDMETHODCALLTYPE get_ResultText(LPWSTR* text) override {
    return copy_out(answer_->result_text.value_or(std::string()), text);
  }
  HRESULT STDMETHODCALLTYPE put_ResultText(LPCWSTR text) override {
    return (answer_->result_text = narrow(text), S_OK);
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override {
    answer_->deferred = true;
    // The deferral keeps the arguments alive, since the handler may accept or set a text long
    // after the event and finish() still needs them.
    ComPtr<ScriptDialogArgs> self(this);
    return hand_out(Deferral::make([self] { self->finish(); }), deferral);
  }

  // The page gets its answer and goes on, from the engine's loop.
  void finish() {
    answer_->completed = true;
    // Copies of the function and of the answer go into the queue, so the arguments may be released
    // before it runs and a later Accept no longer changes what the page hears.
    if (then_) post([then = then_, accepted = answer_->accepted] { then(accepted); });
  }

 private:
  COREWEBVIEW2_SCRIPT_DIALOG_KIND kind_;
  std::string uri_;
  std::string message_;
  std::string default_text_;
  std::shared_ptr<ScriptDialogAnswer> answer_;
  std::function<void(bool)> then_;
};

// Keeps no decisions itself: cancel, handled and the path go straight into the download that the
// test also holds.
class DownloadStartingArgs final
    : public ComObject<DownloadStartingArgs, NotImplemented<ICoreWebView2DownloadStartingEventArgs>> {
 public:
  explicit DownloadStartingArgs(ComPtr<FakeDownload> download) : download_(std::move(download)) {}
  HRESULT STDMETHODCALLTYPE get_DownloadOperation(ICoreWebView2DownloadOperation** operation) override {
    *operation = download_.get();
    download_->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override { return (*cancel = download_->cancelled, S_OK); }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override { return (download_->cancelled = cancel != FALSE, S_OK); }
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) override {
    return copy_out(download_->result_file_path, path);
  }
  // The path set here is the file that receive() appends to.
  HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR path) override {
    return (download_->result_file_path = narrow(path), S_OK);
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override { return (*handled = download_->handled, S_OK); }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override { return (download_->handled = handled != FALSE, S_OK); }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override {
    download_->deferred = true;
    // The deferral holds the download, which may therefore be decided after these arguments are
    // gone.
    return hand_out(Deferral::make([download = download_] { download->deferral_completed = true; }), deferral);
  }

 private:
  ComPtr<FakeDownload> download_;
};

class NotificationArgs final
    : public ComObject<NotificationArgs, NotImplemented<ICoreWebView2NotificationReceivedEventArgs>> {
 public:
  explicit NotificationArgs(std::string origin) : origin_(std::move(origin)) {}
  HRESULT STDMETHODCALLTYPE get_SenderOrigin(LPWSTR* origin) override { return copy_out(origin_, origin); }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override { return (handled_ = handled, S_OK); }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override { return (*handled = handled_, S_OK); }

 private:
  std::string origin_;
  BOOL handled_ = FALSE;
};

class FakeEnvironment final : public ComObject<FakeEnvironment, NotImplemented<ICoreWebView2Environment>> {
 public:
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> held(handler);
    // The caller may release the environment as soon as this call returns, so the queued work
    // holds its own reference, as it does to the handler.
    ComPtr<FakeEnvironment> self(this);
    post([self, held, parent] {
      auto controller = FakeController::make(parent);
      controller->web_view->environment = ComPtr<ICoreWebView2Environment>(self.get());
      // Listed before the handler is told, so whatever waits for the controller finds it there.
      // The engine may already be gone when work left by an earlier test runs.
      if (current_engine != nullptr) current_engine->controllers.push_back(controller);
      (void)held->Invoke(S_OK, controller.get());
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR /*reason*/, LPCWSTR headers,
                                                      ICoreWebView2WebResourceResponse** response) override {
    // The stream, status and headers are kept for request() to show to the test; the reason phrase
    // is dropped.
    auto made = ResourceResponse::make(content, status, narrow(headers));
    *response = made.get();
    made->AddRef();
    return S_OK;
  }
};

}  // namespace

// The suggested path is where the bytes go unless a handler replaces it. The total is what the
// server announced and is not compared with the bytes received, so a download can complete short.
FakeDownload::FakeDownload(std::string uri, std::string suggested_path, INT64 total)
    : result_file_path(std::move(suggested_path)), uri_(std::move(uri)), total_(total) {}

HRESULT FakeDownload::get_Uri(LPWSTR* uri) { return copy_out(uri_, uri); }

HRESULT FakeDownload::get_ResultFilePath(LPWSTR* path) { return copy_out(result_file_path, path); }

// The bytes are written from the message loop, to the path that is set by then. Successive calls
// append, so "%P" and "DF-" leave "%PDF-". Bytes that come up after the download has ended are
// dropped.
void FakeDownload::receive(std::string bytes) {
  ComPtr<FakeDownload> self(this);
  post([self, bytes = std::move(bytes)] {
    if (self->state_ != COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS) return;
    std::ofstream file(platform::path_from_utf8(self->result_file_path), std::ios::binary | std::ios::app);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    self->received_ += static_cast<INT64>(bytes.size());
  });
}

void FakeDownload::complete() {
  end(COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED, COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE);
}

void FakeDownload::interrupt(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason) {
  end(COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED, reason);
}

// Returns with the download still in progress; the interruption follows from the message loop, and
// a caller that needs it has to pump messages.
HRESULT FakeDownload::Cancel() {
  ++cancel_calls;
  interrupt(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED);
  return S_OK;
}

// Takes effect from the message loop, behind bytes queued earlier. The first end wins: a Cancel
// after complete() is counted but changes nothing once the completion has run.
void FakeDownload::end(COREWEBVIEW2_DOWNLOAD_STATE state, COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason) {
  ComPtr<FakeDownload> self(this);
  post([self, state, reason] {
    if (self->state_ != COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS) return;
    self->state_ = state;
    self->reason_ = reason;
    // State and reason are set before this, so the handlers read the new values.
    self->state_changed_.raise(static_cast<ICoreWebView2DownloadOperation*>(self.get()),
                               static_cast<IUnknown*>(nullptr));
  });
}

FakeEngine::FakeEngine() { current_engine = this; }
FakeEngine::~FakeEngine() { current_engine = nullptr; }

// The view of the newest controller. One must exist: the controller list may not be empty.
FakeWebView& FakeEngine::view() const { return *controllers.back()->web_view.get(); }

// Replaces the two entry points the binding needs from the engine: finding out which version is
// installed and creating an environment. The first obeys `installed`, the second
// `creation_result`.
webview2::Runtime FakeEngine::runtime() const {
  return {
      .create_environment = [](PCWSTR, PCWSTR profile, ICoreWebView2EnvironmentOptions* options,
                               ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) -> HRESULT {
        FakeEngine& engine = *current_engine;
        APTTYPE type{};
        APTTYPEQUALIFIER qualifier{};
        // CoGetApartmentType fails on a thread without COM, so that case is refused together with
        // a multithreaded apartment.
        engine.created_in_single_threaded_apartment =
            SUCCEEDED(CoGetApartmentType(&type, &qualifier)) && (type == APTTYPE_STA || type == APTTYPE_MAINSTA);
        if (!engine.created_in_single_threaded_apartment) return CO_E_NOTINITIALIZED;
        engine.profile_folder = narrow(profile);
        LPWSTR language = nullptr;
        if (SUCCEEDED(options->get_Language(&language))) engine.language = taken(language);
        ComPtr<ICoreWebView2EnvironmentOptions4> schemes;
        // Custom schemes came with a later version of the options interface; options without it
        // simply leave the list of schemes empty.
        if (SUCCEEDED(options->QueryInterface(IID_ICoreWebView2EnvironmentOptions4,
                                              reinterpret_cast<void**>(schemes.put())))) {
          UINT32 count = 0;
          ICoreWebView2CustomSchemeRegistration** list = nullptr;
          if (SUCCEEDED(schemes->GetCustomSchemeRegistrations(&count, &list))) {
            // The array comes with a reference to each registration and in task memory, so each
            // element is released here and the array freed after the loop.
            for (UINT32 i = 0; i < count; ++i) {
              Scheme scheme;
              LPWSTR name = nullptr;
              (void)list[i]->get_SchemeName(&name);
              scheme.name = taken(name);
              BOOL flag = FALSE;
              (void)list[i]->get_TreatAsSecure(&flag);
              scheme.secure = flag != FALSE;
              (void)list[i]->get_HasAuthorityComponent(&flag);
              scheme.authority = flag != FALSE;
              UINT32 origins = 0;
              LPWSTR* allowed = nullptr;
              (void)list[i]->GetAllowedOrigins(&origins, &allowed);
              scheme.allowed_origins = origins;
              // CoTaskMemFree accepts null, which is what `allowed` stays if no array is handed
              // out.
              CoTaskMemFree(allowed);
              list[i]->Release();
              engine.schemes.push_back(scheme);
            }
            CoTaskMemFree(list);
          }
        }
        ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> held(handler);
        const HRESULT result = engine.creation_result;
        ++engine.environments_created;
        // Failure takes the same way as success: the call returns S_OK, and the handler later gets
        // the result, with a null environment if it is a failure.
        post([held, result] {
          auto environment = FakeEnvironment::make();
          (void)held->Invoke(result, SUCCEEDED(result) ? environment.get() : nullptr);
        });
        return S_OK;
      },
      .available_version = [](PCWSTR, LPWSTR* version) -> HRESULT {
        // The engine counts as missing when its version cannot be found, and this is the error the
        // binding's message about installing it rests on.
        if (!current_engine->installed) {
          *version = nullptr;
          return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        }
        return copy_out("120.0.2210.91", version);
      },
  };
}

FakeWebView::FakeWebView() : settings_(FakeSettings::make()) {}

const std::map<std::string, BOOL>& FakeWebView::settings() const { return settings_->values; }

// Sums the handlers left on the view's events, so that a test can see whether the binding let go
// of them. An event added to the view belongs here and in closed().
std::size_t FakeWebView::handler_count() const {
  return NavigationStarting_.size() + FrameNavigationStarting_.size() + NavigationCompleted_.size() +
         NewWindowRequested_.size() + WebMessageReceived_.size() + WebResourceRequested_.size() +
         ProcessFailed_.size() + LaunchingExternalUriScheme_.size() + ServerCertificateErrorDetected_.size() +
         PermissionRequested_.size() + ScriptDialogOpening_.size() + DownloadStarting_.size() +
         NotificationReceived_.size();
}

// Called when the controller closes. The view itself may live on in a test's hands, but without
// handlers its events reach nobody.
void FakeWebView::closed() {
  NavigationStarting_.clear();
  FrameNavigationStarting_.clear();
  NavigationCompleted_.clear();
  NewWindowRequested_.clear();
  WebMessageReceived_.clear();
  WebResourceRequested_.clear();
  ProcessFailed_.clear();
  LaunchingExternalUriScheme_.clear();
  ServerCertificateErrorDetected_.clear();
  PermissionRequested_.clear();
  ScriptDialogOpening_.clear();
  DownloadStarting_.clear();
  NotificationReceived_.clear();
}

// Raises the event at once, not from the message loop. Id 0 asks for a new one, counted from the
// view's last; a redirect passes the id it started with, so both belong to one navigation. A
// cancelled navigation completes here and leaves the source alone, while an allowed one becomes
// the source and is completed by the caller.
FakeWebView::Started FakeWebView::start_navigation(const std::string& uri, bool user_initiated, bool redirected,
                                                   UINT64 id) {
  if (id == 0) id = ++last_navigation_;
  auto args = NavigationStartingArgs::make(uri, user_initiated, redirected, id);
  NavigationStarting_.raise(static_cast<ICoreWebView2*>(this), args.get());
  const bool cancelled = args->cancel_ != FALSE;
  if (cancelled) {
    // A cancelled navigation completes, as cancelled.
    complete_navigation(id, false, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED);
  } else {
    source_ = uri;
  }
  return {.cancelled = cancelled, .id = id};
}

// Returns whether a handler cancelled it. The id comes from the same counter as the page's
// navigations, but the source stays and no completion follows.
bool FakeWebView::start_frame_navigation(const std::string& uri) {
  auto args = NavigationStartingArgs::make(uri, false, false, ++last_navigation_);
  FrameNavigationStarting_.raise(static_cast<ICoreWebView2*>(this), args.get());
  return args->cancel_ != FALSE;
}

// The id has to be the one start_navigation returned if the handlers are to match the end with its
// beginning.
void FakeWebView::complete_navigation(UINT64 id, bool success, COREWEBVIEW2_WEB_ERROR_STATUS status) {
  auto args = NavigationCompletedArgs::make(id, success, status);
  NavigationCompleted_.raise(static_cast<ICoreWebView2*>(this), args.get());
}

void FakeWebView::emit_message(const std::string& source, const std::string& text) {
  auto args = WebMessageArgs::make(source, text);
  WebMessageReceived_.raise(static_cast<ICoreWebView2*>(this), args.get());
}

// Asks the handlers for an address as the page's loader would, and collects the whole answer;
// nullopt means that nobody responded.
std::optional<FakeResponseSeen> FakeWebView::request(const std::string& uri) {
  auto args = ResourceRequestedArgs::make(uri);
  WebResourceRequested_.raise(static_cast<ICoreWebView2*>(this), args.get());
  if (!args->response_) return std::nullopt;
  FakeResponseSeen seen{.status = args->response_->status, .headers = args->response_->headers, .body = {}};
  char buffer[4096];
  ULONG read = 0;
  // Reads up to 4096 bytes a time. A body of 5000 gives 4096, then 904, then 0, which ends the
  // loop; a stream may report success at its end, so the count has to be checked as well.
  while (args->response_->content && SUCCEEDED(args->response_->content->Read(buffer, sizeof(buffer), &read)) &&
         read > 0) {
    seen.body.append(buffer, read);
  }
  return seen;
}

// Returns whether a handler took the request over.
bool FakeWebView::new_window(const std::string& uri, bool user_initiated) {
  auto args = NewWindowArgs::make(uri, user_initiated);
  NewWindowRequested_.raise(static_cast<ICoreWebView2*>(this), args.get());
  return args->handled_ != FALSE;
}

bool FakeWebView::launch_external(const std::string& uri, bool user_initiated) {
  auto args = ExternalSchemeArgs::make(uri, user_initiated);
  LaunchingExternalUriScheme_.raise(static_cast<ICoreWebView2*>(this), args.get());
  return args->cancel_ != FALSE;
}

// The event is raised at once, but a handler that took a deferral decides later: then the record
// is final when `completed` is set.
std::shared_ptr<PermissionAnswer> FakeWebView::ask_permission(COREWEBVIEW2_PERMISSION_KIND kind,
                                                              const std::string& uri) {
  auto answer = std::make_shared<PermissionAnswer>();
  auto args = PermissionArgs::make(kind, uri, answer);
  PermissionRequested_.raise(static_cast<ICoreWebView2*>(this), args.get());
  return answer;
}

// Queues the dialog and returns its record still blank. The test pumps messages until `raised` or
// `completed` is set, according to what it waits for.
std::shared_ptr<ScriptDialogAnswer> FakeWebView::raise_dialog(COREWEBVIEW2_SCRIPT_DIALOG_KIND kind,
                                                              const std::string& uri, const std::string& message,
                                                              const std::string& default_text,
                                                              std::function<void(bool accepted)> then) {
  auto answer = std::make_shared<ScriptDialogAnswer>();
  ComPtr<FakeWebView> self(this);
  post([self, answer, kind, uri, message, default_text, then] {
    auto args = ScriptDialogArgs::make(kind, uri, message, default_text, answer, then);
    self->ScriptDialogOpening_.raise(static_cast<ICoreWebView2*>(self.get()), args.get());
    // Set after the handlers have returned, so by then it is known whether one of them took a
    // deferral.
    answer->raised = true;
    // Without a deferral, the answer is what the handler left when it returned.
    if (!answer->deferred) args->finish();
  });
  return answer;
}

// No function to go on with: the record is the whole outcome.
std::shared_ptr<ScriptDialogAnswer> FakeWebView::open_dialog(COREWEBVIEW2_SCRIPT_DIALOG_KIND kind,
                                                             const std::string& uri, const std::string& message,
                                                             const std::string& default_text) {
  return raise_dialog(kind, uri, message, default_text, nullptr);
}

// Asks as a page with a beforeunload handler does, and navigates only if the answer is to leave.
// Staying starts no navigation, so the source remains the old page and the handlers see no
// navigation events.
std::shared_ptr<ScriptDialogAnswer> FakeWebView::leave_page(const std::string& destination) {
  ComPtr<FakeWebView> self(this);
  // The engine's question carries no text of the page's.
  return raise_dialog(COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD, source_, "", "", [self, destination](bool leave) {
    if (!leave) return;
    const Started started = self->start_navigation(destination, false);
    // With `loads_complete` off the navigation stays open, for a test to complete or fail under
    // its id.
    if (!started.cancelled && self->loads_complete) self->complete_navigation(started.id, true);
  });
}

// The handlers run before this returns, so the download already carries their decisions, except
// where one took a deferral. No bytes move until the test calls receive().
ComPtr<FakeDownload> FakeWebView::start_download(const std::string& uri, const std::string& suggested_path,
                                                 INT64 total) {
  auto download = FakeDownload::make(uri, suggested_path, total);
  auto args = DownloadStartingArgs::make(download);
  DownloadStarting_.raise(static_cast<ICoreWebView2*>(this), args.get());
  return download;
}

// Returns whether the engine would show the notification itself, which is the case when no handler
// marked it as handled.
bool FakeWebView::notify(const std::string& origin) {
  auto args = NotificationArgs::make(origin);
  NotificationReceived_.raise(static_cast<ICoreWebView2*>(this), args.get());
  BOOL handled = FALSE;
  (void)args->get_Handled(&handled);
  return handled == FALSE;
}

void FakeWebView::fail_process(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
  auto args = ProcessFailedArgs::make(kind);
  ProcessFailed_.raise(static_cast<ICoreWebView2*>(this), args.get());
}

// Hands out the same settings object on each call, so what the binding changes is what settings()
// shows.
HRESULT FakeWebView::get_Settings(ICoreWebView2Settings** settings) {
  *settings = settings_.get();
  settings_->AddRef();
  return S_OK;
}

HRESULT FakeWebView::get_Source(LPWSTR* uri) { return copy_out(source_, uri); }

// Starts from the message loop, so the source still names the old page when the call that asked
// for the navigation returns.
void FakeWebView::program_navigation(const std::string& uri) {
  ComPtr<FakeWebView> self(this);
  // Navigations the host starts count as the user's.
  post([self, uri] {
    const Started started = self->start_navigation(uri, true);
    if (!started.cancelled && self->loads_complete) self->complete_navigation(started.id, true);
  });
}

// The request is recorded before anything else, so a test sees it even if the view is hung and
// nothing follows, or if the page asks first and the user stays.
HRESULT FakeWebView::Navigate(LPCWSTR uri) {
  navigations.push_back(narrow(uri));
  log.push_back("navigate " + narrow(uri));
  if (hung) return S_OK;
  if (asks_before_leaving) {
    (void)leave_page(narrow(uri));
    return S_OK;
  }
  program_navigation(narrow(uri));
  return S_OK;
}

// The text is listed behind "<string>" to tell it from an address, and the page loads as
// about:blank. Neither `hung` nor `asks_before_leaving` is looked at, so this page comes up even
// where Navigate would not get through.
HRESULT FakeWebView::NavigateToString(LPCWSTR html) {
  navigations.push_back("<string>" + narrow(html));
  program_navigation("about:blank");
  return S_OK;
}

HRESULT FakeWebView::Reload() {
  ++reloads;
  return S_OK;
}

// Recorded on confirmation and not on the call, unlike Navigate, which logs inside the call. A
// binding that navigated without waiting would therefore leave "navigate" ahead of "document
// script" in the log.
HRESULT FakeWebView::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
  ComPtr<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> held(handler);
  ComPtr<FakeWebView> self(this);
  std::string text = narrow(script);
  // The script applies only once the engine confirms it.
  post([self, held, text] {
    self->scripts_on_document_created.push_back(text);
    self->log.push_back("document script");
    (void)held->Invoke(S_OK, L"script-1");
  });
  return S_OK;
}

HRESULT FakeWebView::PostWebMessageAsJson(LPCWSTR json) {
  posted_json.push_back(narrow(json));
  return S_OK;
}

// Records the call and answers with fixed JSON. Two methods return an id, a frame's and a
// context's, for the caller to use in its next calls; other methods get an empty object. The call
// succeeds whatever its parameters.
HRESULT FakeWebView::CallDevToolsProtocolMethod(LPCWSTR method, LPCWSTR parameters,
                                                ICoreWebView2CallDevToolsProtocolMethodCompletedHandler* handler) {
  const std::string name = narrow(method);
  devtools_calls.emplace_back(name, narrow(parameters));
  ComPtr<ICoreWebView2CallDevToolsProtocolMethodCompletedHandler> held(handler);
  std::string answer = "{}";
  if (name == "Page.getFrameTree") answer = R"({"frameTree":{"frame":{"id":"MAIN-FRAME"}}})";
  if (name == "Page.createIsolatedWorld") answer = R"({"executionContextId":42})";
  post([held, answer] { (void)held->Invoke(S_OK, platform::wide_from_utf8(answer).c_str()); });
  return S_OK;
}

// Both ways of adding a filter write to the same list, and the resource context and source kinds
// are not kept.
HRESULT FakeWebView::AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT) {
  filters.push_back(narrow(uri));
  return S_OK;
}

HRESULT FakeWebView::AddWebResourceRequestedFilterWithRequestSourceKinds(
    LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT, COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS) {
  filters.push_back(narrow(uri));
  return S_OK;
}

FakeController::FakeController(HWND parent) : parent(parent), web_view(FakeWebView::make()) {}

// Returns whether a handler took the key for itself.
bool FakeController::key(UINT virtual_key, COREWEBVIEW2_KEY_EVENT_KIND kind) {
  auto args = KeyArgs::make(virtual_key, kind);
  keys_.raise(static_cast<ICoreWebView2Controller*>(this), args.get());
  return args->handled_ != FALSE;
}

// Changes the current zoom but not the one the program set. After put_ZoomFactor(1.25) and a
// user's zoom to 1.5, navigated() goes back to 1.25.
void FakeController::user_zooms(double factor) { zoom_to(factor); }

void FakeController::navigated() { zoom_to(set_zoom); }

void FakeController::user_resets_zoom() {
  // Ctrl is held down for the key, as the binding reads it from the thread's keyboard state.
  std::array<BYTE, 256> keys{};
  (void)GetKeyboardState(keys.data());
  const BYTE control = keys[VK_CONTROL];
  // The high bit marks a key as held down. The previous value is put back afterwards, so later
  // keys do not look as if Ctrl were still pressed.
  keys[VK_CONTROL] = 0x80;
  (void)SetKeyboardState(keys.data());
  const bool handled = key('0');
  keys[VK_CONTROL] = control;
  (void)SetKeyboardState(keys.data());
  // The engine resets the zoom itself only if the binding left the key to it.
  if (!handled) zoom_to(set_zoom);
}

HRESULT FakeController::get_ZoomFactor(double* factor) {
  *factor = zoom;
  return S_OK;
}

HRESULT FakeController::put_ZoomFactor(double factor) {
  if (factor <= 0) return E_INVALIDARG;
  // Set before the zoom changes, so a handler told of the change already finds the new factor as
  // the program's own.
  set_zoom = factor;
  zoom_to(factor);
  return S_OK;
}

void FakeController::zoom_to(double factor) {
  // An unchanged factor raises no event, as otherwise a handler that sets the zoom it was just
  // told of would call itself without end. `zoom` is assigned before the event for the same
  // reason: setting 1.5 again from the handler stops here.
  if (factor == zoom) return;
  zoom = factor;
  zoom_changed_.raise(static_cast<ICoreWebView2Controller*>(this), static_cast<IUnknown*>(nullptr));
}

// Fails once the controller is closed, although the web view object still exists.
HRESULT FakeController::get_CoreWebView2(ICoreWebView2** core) {
  if (is_closed) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  *core = web_view.get();
  web_view->AddRef();
  return S_OK;
}

HRESULT FakeController::put_Bounds(RECT value) {
  bounds = value;
  return S_OK;
}

HRESULT FakeController::put_IsVisible(BOOL value) {
  visible = value != FALSE;
  return S_OK;
}

HRESULT FakeController::MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON) {
  ++focus_moves;
  return S_OK;
}

HRESULT FakeController::NotifyParentWindowPositionChanged() {
  ++parent_moves;
  return S_OK;
}

// Destroys nothing: whoever holds the controller can still read its flags and the view's counts
// afterwards.
HRESULT FakeController::Close() {
  // The engine lets go of every handler of a closed controller and its web view.
  is_closed = true;
  keys_.clear();
  zoom_changed_.clear();
  web_view->closed();
  return S_OK;
}

}  // namespace ivro::testing
