#include "view.hpp"

#include <shlwapi.h>

#include <nlohmann/json.hpp>
#include <utility>
#include <variant>

#include "co_task_text.hpp"
#include "core/url/url.hpp"
#include "load_error.hpp"
#include "navigation_request.hpp"
#include "platform/wide_text.hpp"
#include "shell/app_origin.hpp"
#include "shell/numbered_bridge.hpp"

namespace ivro::webview2 {
namespace {

using shell::win32::WebViewEvents;

// How long a program script's load may take to start before the view starts it itself.
constexpr UINT goal_deadline_ms = 1000;
constexpr UINT_PTR goal_timer = 1;
constexpr UINT_PTR closing_timer = 2;
// The isolated world the program's scripts run in, which shares the document and none of the
// page's globals.
constexpr std::string_view program_world = "ivro-program";
// Where the view goes to run the page's leave handler before its window closes.
constexpr std::string_view closing_page = "about:blank";

template <class Object, class Owner>
bool flag(Object* object, HRESULT (STDMETHODCALLTYPE Owner::*getter)(BOOL*)) {
  BOOL value = FALSE;
  return SUCCEEDED((object->*getter)(&value)) && value != FALSE;
}

std::optional<shell::PermissionKind> permission_kind(COREWEBVIEW2_PERMISSION_KIND kind) {
  switch (kind) {
    case COREWEBVIEW2_PERMISSION_KIND_CAMERA:
      return shell::PermissionKind::camera;
    case COREWEBVIEW2_PERMISSION_KIND_MICROPHONE:
      return shell::PermissionKind::microphone;
    case COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION:
      return shell::PermissionKind::location;
    case COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS:
      return shell::PermissionKind::notifications;
    default:
      return std::nullopt;
  }
}

// The origin of a web address as the engine writes origins, or empty.
std::string web_origin(std::string_view address) {
  auto parsed = url::parse(address);
  if (!parsed) return {};
  std::string origin = parsed->origin();
  return origin == "null" ? std::string() : origin;
}

bool is_program_page(std::string_view address) {
  return address.starts_with(shell::app_origin) && address.size() > shell::app_origin.size() &&
         address[shell::app_origin.size()] == '/';
}

}  // namespace

template <class Function>
auto View::guarded(Function function) {
  return [this, generation = std::weak_ptr<std::uint64_t>(generation_), expected = *generation_,
          function = std::move(function)](auto... arguments) -> HRESULT {
    const auto current = generation.lock();
    if (!current || *current != expected) return S_OK;
    return function(this, arguments...);
  };
}

View::View(std::shared_ptr<EnvironmentSource> environments, std::shared_ptr<Downloads> downloads, HWND window,
           const shell::win32::WebViewSetup& setup, WebViewEvents& events)
    : environments_(std::move(environments)),
      window_(window),
      label_(setup.label),
      page_window_(setup.page_window),
      events_(events),
      downloads_(std::move(downloads), events),
      closing_(deferred_, closing_timer),
      dialogs_(events, [this](std::function<void()> call) { defer(std::move(call)); },
               {.asked =
                    [this] {
                      deferred_.cancel(goal_timer);
                      closing_.question_asked();
                    },
                .answered = [this](bool leave) { leave_page_answered(leave); }}) {
  start_controller();
}

View::~View() { end_controller(); }

void View::start_controller() {
  auto created = handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      guarded([](View* self, HRESULT result, ICoreWebView2Controller* controller) {
        self->controller_created(result, controller);
        return S_OK;
      }));
  (void)environments_->current()->CreateCoreWebView2Controller(window_, created.get());
}

void View::controller_created(HRESULT result, ICoreWebView2Controller* controller) {
  if (FAILED(result) || controller == nullptr) return;
  controller_ = ComPtr<ICoreWebView2Controller>(controller);
  if (FAILED(controller_->get_CoreWebView2(core_.put())) || !core_) return;
  configure();
  subscribe_to_events();
  if (zoom_ != 1.0) (void)controller_->put_ZoomFactor(zoom_);
  fit_to(window_);
  // The bridge applies to documents created after the engine confirms it: nothing loads first.
  const std::wstring bridge = platform::wide_from_utf8(shell::numbered_bridge_script(label_));
  (void)core_->AddScriptToExecuteOnDocumentCreated(
      bridge.c_str(),
      handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(guarded([](View* self, HRESULT,
                                                                                           LPCWSTR) {
        self->ready_ = true;
        auto waiting = std::exchange(self->waiting_, {});
        for (auto& action : waiting) action();
        return S_OK;
      })).get());
}

void View::configure() {
  ComPtr<ICoreWebView2Settings> settings;
  if (SUCCEEDED(core_->get_Settings(settings.put())) && settings) {
    (void)settings->put_AreDevToolsEnabled(FALSE);
    (void)settings->put_AreHostObjectsAllowed(FALSE);
    (void)settings->put_IsStatusBarEnabled(FALSE);
    (void)settings->put_IsWebMessageEnabled(TRUE);
    (void)settings->put_IsZoomControlEnabled(page_window_ ? FALSE : TRUE);
    // The server's dialogs are the window's own (ScriptDialogs); the program's page keeps the engine's.
    (void)settings->put_AreDefaultScriptDialogsEnabled(page_window_ ? TRUE : FALSE);
    if (page_window_) {
      if (auto keys = settings.as<ICoreWebView2Settings3>()) (void)keys->put_AreBrowserAcceleratorKeysEnabled(FALSE);
    }
  }
  if (page_window_) {
    const std::wstring filter = platform::wide_from_utf8(std::string(shell::app_origin) + "/*");
    if (auto filtered = core_.as<ICoreWebView2_22>()) {
      (void)filtered->AddWebResourceRequestedFilterWithRequestSourceKinds(
          filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL, COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL);
    } else {
      (void)core_->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    }
  }
}

void View::subscribe_to_events() {
  registrations_.push_back(
      subscribe(core_, &ICoreWebView2::add_NavigationStarting, &ICoreWebView2::remove_NavigationStarting,
                guarded([](View* self, ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* a) {
                  return self->navigation_starting(a, false);
                })));
  registrations_.push_back(
      subscribe(core_, &ICoreWebView2::add_FrameNavigationStarting, &ICoreWebView2::remove_FrameNavigationStarting,
                guarded([](View* self, ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* a) {
                  return self->navigation_starting(a, true);
                })));
  registrations_.push_back(
      subscribe(core_, &ICoreWebView2::add_NewWindowRequested, &ICoreWebView2::remove_NewWindowRequested,
                guarded([](View* self, ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* a) {
                  return self->new_window_requested(a);
                })));
  registrations_.push_back(
      subscribe(core_, &ICoreWebView2::add_WebMessageReceived, &ICoreWebView2::remove_WebMessageReceived,
                guarded([](View* self, ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* a) {
                  return self->web_message(a);
                })));
  registrations_.push_back(
      subscribe(core_, &ICoreWebView2::add_NavigationCompleted, &ICoreWebView2::remove_NavigationCompleted,
                guarded([](View* self, ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* a) {
                  return self->navigation_completed(a);
                })));
  registrations_.push_back(subscribe(core_, &ICoreWebView2::add_ProcessFailed, &ICoreWebView2::remove_ProcessFailed,
                                     guarded([](View* self, ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* a) {
                                       return self->process_failed(a);
                                     })));
  registrations_.push_back(
      subscribe(core_, &ICoreWebView2::add_PermissionRequested, &ICoreWebView2::remove_PermissionRequested,
                guarded([](View* self, ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* a) {
                  return self->permission_requested(a);
                })));
  // An engine older than the event shows the server's notifications at whatever rate it sends.
  if (auto notifying = core_.as<ICoreWebView2_24>()) {
    registrations_.push_back(subscribe(
        notifying, &ICoreWebView2_24::add_NotificationReceived, &ICoreWebView2_24::remove_NotificationReceived,
        guarded([](View* self, ICoreWebView2*, ICoreWebView2NotificationReceivedEventArgs* a) {
          return self->notification_received(a);
        })));
  }
  registrations_.push_back(
      subscribe(controller_, &ICoreWebView2Controller::add_AcceleratorKeyPressed,
                &ICoreWebView2Controller::remove_AcceleratorKeyPressed,
                guarded([](View* self, ICoreWebView2Controller*, ICoreWebView2AcceleratorKeyPressedEventArgs* a) {
                  return self->key_pressed(a);
                })));
  if (!page_window_) {
    registrations_.push_back(
        subscribe(core_, &ICoreWebView2::add_ScriptDialogOpening, &ICoreWebView2::remove_ScriptDialogOpening,
                  guarded([](View* self, ICoreWebView2*, ICoreWebView2ScriptDialogOpeningEventArgs* a) {
                    return self->dialogs_.opening(a);
                  })));
    registrations_.push_back(
        subscribe(controller_, &ICoreWebView2Controller::add_ZoomFactorChanged,
                  &ICoreWebView2Controller::remove_ZoomFactorChanged,
                  guarded([](View* self, ICoreWebView2Controller*, IUnknown*) { return self->zoom_changed(); })));
  }
  if (page_window_) {
    registrations_.push_back(
        subscribe(core_, &ICoreWebView2::add_WebResourceRequested, &ICoreWebView2::remove_WebResourceRequested,
                  guarded([](View* self, ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* a) {
                    return self->resource_requested(a);
                  })));
  }
  registrations_.push_back(
      subscribe(core_.as<ICoreWebView2_18>(), &ICoreWebView2_18::add_LaunchingExternalUriScheme,
                &ICoreWebView2_18::remove_LaunchingExternalUriScheme,
                guarded([](View* self, ICoreWebView2*, ICoreWebView2LaunchingExternalUriSchemeEventArgs* a) {
                  return self->external_scheme(a);
                })));
  registrations_.push_back(subscribe(core_.as<ICoreWebView2_4>(), &ICoreWebView2_4::add_DownloadStarting,
                                     &ICoreWebView2_4::remove_DownloadStarting,
                                     guarded([](View* self, ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* a) {
                                       return self->download_starting(a);
                                     })));
  // The engine's own certificate page would let the user go on to a server it cannot vouch
  // for; the load is cancelled and the program's failure page says why.
  registrations_.push_back(
      subscribe(core_.as<ICoreWebView2_14>(), &ICoreWebView2_14::add_ServerCertificateErrorDetected,
                &ICoreWebView2_14::remove_ServerCertificateErrorDetected,
                guarded([](View*, ICoreWebView2*, ICoreWebView2ServerCertificateErrorDetectedEventArgs* a) {
                  return a->put_Action(COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_CANCEL);
                })));
}

void View::when_ready(std::function<void()> action) {
  if (ready_) {
    action();
  } else {
    waiting_.push_back(std::move(action));
  }
}

void View::end_controller() {
  ++*generation_;
  registrations_.clear();
  deferred_.cancel(goal_timer);
  dialogs_.dismiss();
  if (controller_) (void)controller_->Close();
  controller_.reset();
  core_.reset();
  ready_ = false;
}

void View::defer(std::function<void()> action) {
  deferred_.post(
      [generation = std::weak_ptr<std::uint64_t>(generation_), expected = *generation_, action = std::move(action)] {
        const auto current = generation.lock();
        if (current && *current == expected) action();
      });
}

void View::navigate(std::string_view url) {
  last_asked_ = url;
  when_ready([this, address = std::string(url)] {
    program_navigation_ = address;
    (void)core_->Navigate(platform::wide_from_utf8(address).c_str());
  });
}

void View::run_program_script(std::string_view script, const shell::ScriptNavigation& navigation) {
  // The failure page stands in for an address that did not load: reloading it means trying the
  // server again, not the page.
  if (std::holds_alternative<shell::ReloadPage>(navigation) && failure_shown_) {
    navigate(events_.server_address());
    return;
  }
  when_ready([this, script = std::string(script), navigation] {
    evaluate_in_program_world(script);
    watch(navigation);
  });
}

void View::evaluate_in_program_world(std::string script) {
  // The engine has no script worlds of its own; the developer tools protocol makes one per
  // document, in which the page's replaced functions (alert, location) are the originals.
  auto call = [this](const wchar_t* method, const nlohmann::json& params, auto then) {
    const std::wstring text = platform::wide_from_utf8(params.dump());
    (void)core_->CallDevToolsProtocolMethod(
        method, text.c_str(),
        handler<ICoreWebView2CallDevToolsProtocolMethodCompletedHandler>(guarded([then](View*, HRESULT result,
                                                                                        LPCWSTR answer) {
          if (FAILED(result) || answer == nullptr) return S_OK;
          const auto parsed = nlohmann::json::parse(platform::utf8_from_wide(answer), nullptr, false);
          if (!parsed.is_discarded()) then(parsed);
          return S_OK;
        })).get());
  };
  call(L"Page.getFrameTree", nlohmann::json::object(), [this, call, script](const nlohmann::json& tree) {
    const auto frame = tree.value(nlohmann::json::json_pointer("/frameTree/frame/id"), std::string());
    if (frame.empty()) return;
    call(L"Page.createIsolatedWorld",
         {{"frameId", frame}, {"worldName", program_world}, {"grantUniveralAccess", false}},
         [call, script](const nlohmann::json& world) {
           const auto context = world.value(nlohmann::json::json_pointer("/executionContextId"), 0);
           if (context == 0) return;
           call(L"Runtime.evaluate", {{"expression", script}, {"contextId", context}}, [](const nlohmann::json&) {});
         });
  });
}

void View::watch(const shell::ScriptNavigation& navigation) {
  if (const auto* load = std::get_if<shell::LoadAddress>(&navigation)) {
    goal_ = Goal{.address = load->url, .any_navigation = false, .navigation = std::nullopt};
  } else if (std::holds_alternative<shell::ReloadPage>(navigation)) {
    goal_ = Goal{.address = shown_address(), .any_navigation = true, .navigation = std::nullopt};
  } else {
    return;
  }
  start_goal_deadline();
}

void View::start_goal_deadline() {
  deferred_.after(goal_timer, goal_deadline_ms, [this] {
    if (goal_ && !goal_->navigation) goal_missed();
  });
}

void View::leave_page_answered(bool leave) {
  closing_.question_answered(leave);
  // While the page asked, no deadline ran; "stay" is the user's answer to the load as well.
  if (!goal_) return;
  if (!leave) {
    goal_.reset();
  } else if (!goal_->navigation) {
    start_goal_deadline();
  }
}

void View::goal_missed() {
  // The page kept the load from starting or stopped it: a fresh controller, with a document
  // of its own that no page script runs in yet, loads it.
  const std::string address = std::exchange(goal_, std::nullopt)->address;
  end_controller();
  start_controller();
  navigate(address);
}

void View::browser_ended() {
  // Every controller of the old environment is closed: the window gets a new one from a new
  // environment, with its page again (a page window) or the failure page that says the server's
  // page stopped.
  const shell::LoadFailure failure = page_stopped();
  end_controller();
  environments_->renew([this, generation = std::weak_ptr<std::uint64_t>(generation_), failure] {
    if (generation.expired()) return;
    start_controller();
    if (page_window_) {
      navigate(last_asked_);
    } else {
      when_ready([this, failure] { show_failure(failure); });
    }
  });
}

std::string View::shown_address() const {
  return core_ ? text_of([this](LPWSTR* out) { return core_->get_Source(out); }) : std::string();
}

HRESULT View::navigation_starting(ICoreWebView2NavigationStartingEventArgs* args, bool frame) {
  const std::string uri = text_of([args](LPWSTR* out) { return args->get_Uri(out); });
  const bool redirected = flag(args, &ICoreWebView2NavigationStartingEventArgs::get_IsRedirected);
  const bool program_started = !frame && !redirected && uri == program_navigation_;
  if (!frame && closing_.asking() && uri == closing_page) {
    // The page let go; the window closes, and nothing of the empty page needs to show.
    (void)args->put_Cancel(TRUE);
    closing_.page_left();
    return S_OK;
  }
  if (!frame && failure_document_expected_ && (uri.starts_with("about:") || uri.starts_with("data:"))) {
    // The failure page the view itself put in place of the page that did not load.
    failure_document_expected_ = false;
    return S_OK;
  }
  const bool user_initiated = flag(args, &ICoreWebView2NavigationStartingEventArgs::get_IsUserInitiated);
  std::string scheme;
  const shell::NavigationRequest request = navigation_request(
      {.uri = uri, .user_initiated = user_initiated, .redirected = redirected, .program_started = program_started},
      page_window_, events_.server_address(), shown_address(), scheme);
  const shell::NavigationVerdict verdict = shell::decide_navigation(request);
  if (verdict != shell::NavigationVerdict::stay) {
    (void)args->put_Cancel(TRUE);
    if (verdict == shell::NavigationVerdict::outside) defer([this, uri] { events_.hand_to_desktop(uri); });
    return S_OK;
  }
  if (frame) return S_OK;
  dialogs_.page_changed();
  if (program_started) {
    program_navigation_.clear();
    downloads_.page_opened();
  } else if (user_initiated) {
    downloads_.user_acted();
  }
  failure_shown_ = false;
  UINT64 id = 0;
  (void)args->get_NavigationId(&id);
  top_navigation_ = id;
  top_navigation_address_ = uri;
  if (goal_ && !goal_->navigation && (goal_->any_navigation || uri == goal_->address)) {
    goal_->navigation = id;
    downloads_.page_opened();
    deferred_.cancel(goal_timer);
  }
  return S_OK;
}

HRESULT View::new_window_requested(ICoreWebView2NewWindowRequestedEventArgs* args) {
  // No window ever opens by itself: what the user opens goes to the desktop, or nowhere.
  (void)args->put_Handled(TRUE);
  hand_on_if_outside(text_of([args](LPWSTR* out) { return args->get_Uri(out); }), shell::NavigationKind::new_window,
                     flag(args, &ICoreWebView2NewWindowRequestedEventArgs::get_IsUserInitiated));
  return S_OK;
}

HRESULT View::external_scheme(ICoreWebView2LaunchingExternalUriSchemeEventArgs* args) {
  // The engine's own question would start whatever program the machine registered for the
  // scheme; the shell's rule decides instead.
  (void)args->put_Cancel(TRUE);
  hand_on_if_outside(text_of([args](LPWSTR* out) { return args->get_Uri(out); }), shell::NavigationKind::link_click,
                     flag(args, &ICoreWebView2LaunchingExternalUriSchemeEventArgs::get_IsUserInitiated));
  return S_OK;
}

void View::hand_on_if_outside(const std::string& uri, shell::NavigationKind kind, bool user_initiated) {
  std::string scheme;
  const shell::NavigationRequest request =
      navigation_request({.uri = uri, .kind = kind, .user_initiated = user_initiated}, page_window_,
                         events_.server_address(), shown_address(), scheme);
  if (shell::decide_navigation(request) == shell::NavigationVerdict::outside) {
    defer([this, uri] { events_.hand_to_desktop(uri); });
  }
}

HRESULT View::web_message(ICoreWebView2WebMessageReceivedEventArgs* args) {
  const std::string text = text_of([args](LPWSTR* out) { return args->TryGetWebMessageAsString(out); });
  const std::string source = text_of([args](LPWSTR* out) { return args->get_Source(out); });
  const auto call = shell::read_numbered_call(text);
  if (!call) return S_OK;
  // Only the program's own page, in a window made for it, is local; the window kind is fixed and
  // the source is the engine's, never the message's.
  const auto origin = page_window_ && is_program_page(source) ? shell::OriginClass::local : shell::OriginClass::remote;
  defer([this, origin, number = call->number, message = std::string(call->message)] {
    const std::string reply = events_.page_message(origin, message);
    // The reply goes to the document that asked, if it is still there: the engine drops it after
    // a navigation.
    if (core_)
      (void)core_->PostWebMessageAsJson(platform::wide_from_utf8(shell::numbered_reply(number, reply)).c_str());
  });
  return S_OK;
}

HRESULT View::resource_requested(ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  if (FAILED(args->get_Request(request.put())) || !request) return S_OK;
  const std::string uri = text_of([&request](LPWSTR* out) { return request->get_Uri(out); });
  if (!is_program_page(uri)) return S_OK;
  auto parsed = url::parse(uri);
  if (!parsed) return S_OK;
  const assets::AssetResponse found = events_.app_request(parsed->pathname());
  ComPtr<IStream> body =
      ComPtr<IStream>::adopt(SHCreateMemStream(found.body.data(), static_cast<UINT>(found.body.size())));
  if (!body) return S_OK;
  const std::wstring headers = platform::wide_from_utf8("Content-Type: " + found.content_type);
  ComPtr<ICoreWebView2WebResourceResponse> response;
  if (SUCCEEDED(environments_->current()->CreateWebResourceResponse(body.get(), 200, L"OK", headers.c_str(),
                                                                    response.put()))) {
    (void)args->put_Response(response.get());
  }
  return S_OK;
}

HRESULT View::navigation_completed(ICoreWebView2NavigationCompletedEventArgs* args) {
  UINT64 id = 0;
  (void)args->get_NavigationId(&id);
  if (flag(args, &ICoreWebView2NavigationCompletedEventArgs::get_IsSuccess)) {
    if (goal_ && goal_->navigation == id) goal_.reset();
    return S_OK;
  }
  COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
  (void)args->get_WebErrorStatus(&status);
  if (goal_ && goal_->navigation == id) {
    // The program's load was stopped after it started (a page calling window.stop()).
    if (status == COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED) {
      defer([this] { goal_missed(); });
      return S_OK;
    }
    goal_.reset();
  }
  if (page_window_ || top_navigation_ != id) return S_OK;
  if (auto failure = failure_for(status, top_navigation_address_, events_.server_address())) {
    defer([this, failure = std::move(*failure)] { show_failure(failure); });
  }
  return S_OK;
}

HRESULT View::process_failed(ICoreWebView2ProcessFailedEventArgs* args) {
  COREWEBVIEW2_PROCESS_FAILED_KIND kind = COREWEBVIEW2_PROCESS_FAILED_KIND_UNKNOWN_PROCESS_EXITED;
  (void)args->get_ProcessFailedKind(&kind);
  if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
    defer([this] { browser_ended(); });
    return S_OK;
  }
  if (kind != COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED) return S_OK;
  if (page_window_) {
    defer([this] { (void)core_->Reload(); });
  } else {
    defer([this, failure = page_stopped()] { show_failure(failure); });
  }
  return S_OK;
}

HRESULT View::key_pressed(ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
  COREWEBVIEW2_KEY_EVENT_KIND kind = COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP;
  UINT key = 0;
  (void)args->get_KeyEventKind(&kind);
  (void)args->get_VirtualKey(&key);
  if (kind == COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN || kind == COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN) {
    dialogs_.user_acted();
  }
  const bool control = GetKeyState(VK_CONTROL) < 0;
  // F10 reaches the engine as a system key; the menu bar is the window's, never the page's.
  if (kind == COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN && key == VK_F10) {
    (void)args->put_Handled(TRUE);
    defer([this] { events_.menu_key_pressed(); });
    return S_OK;
  }
  // The engine's Ctrl+0 would go back to the zoom the program set, not to the page's own size.
  if (!page_window_ && kind == COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN && control && (key == '0' || key == VK_NUMPAD0)) {
    (void)args->put_Handled(TRUE);
    defer([this] { set_zoom(1.0); });
    return S_OK;
  }
  const bool reload = kind == COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN && (key == VK_F5 || (control && key == 'R'));
  if (!reload) return S_OK;
  // A reload goes through the program's own path (the stored server after a failure); the
  // program's page is never reloaded by a key.
  (void)args->put_Handled(TRUE);
  if (!page_window_) defer([this] { events_.reload_keys_pressed(); });
  return S_OK;
}

HRESULT View::zoom_changed() {
  double factor = 1.0;
  if (FAILED(controller_->get_ZoomFactor(&factor)) || factor == zoom_) return S_OK;
  // Set after the engine's handler: the user's zoom becomes the program's, kept across pages.
  defer([this, factor] { set_zoom(factor); });
  return S_OK;
}

void View::set_zoom(double factor) {
  zoom_ = factor;
  if (controller_) (void)controller_->put_ZoomFactor(factor);
}

shell::LoadFailure View::page_stopped() const {
  shell::LoadFailure failure;
  failure.kind = shell::FailureKind::page_stopped;
  failure.address = shown_address();
  const std::string server = events_.server_address();
  if (failure.address.empty()) failure.address = server;
  failure.retry = shell::retry_address(failure.address, server);
  return failure;
}

HRESULT View::permission_requested(ICoreWebView2PermissionRequestedEventArgs* args) {
  // Nothing a page is allowed is kept in the engine's profile: the next session asks again.
  if (auto unsaved =
          ComPtr<ICoreWebView2PermissionRequestedEventArgs>(args).as<ICoreWebView2PermissionRequestedEventArgs3>()) {
    (void)unsaved->put_SavesInProfile(FALSE);
  }
  COREWEBVIEW2_PERMISSION_KIND engine_kind = COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION;
  (void)args->get_PermissionKind(&engine_kind);
  const auto kind = permission_kind(engine_kind);
  // The origin of the page that asks (a frame's own), never the window's address.
  const std::string requester = text_of([args](LPWSTR* out) { return args->get_Uri(out); });
  const std::string origin = web_origin(requester);
  const shell::PermissionVerdict verdict =
      kind && !page_window_ ? permissions_.verdict(*kind, origin, web_origin(events_.server_address()))
                            : shell::PermissionVerdict::refuse;
  if (verdict != shell::PermissionVerdict::ask) {
    (void)args->put_State(verdict == shell::PermissionVerdict::allow ? COREWEBVIEW2_PERMISSION_STATE_ALLOW
                                                                     : COREWEBVIEW2_PERMISSION_STATE_DENY);
    return S_OK;
  }
  ComPtr<ICoreWebView2Deferral> deferral;
  if (FAILED(args->GetDeferral(deferral.put())) || !deferral) {
    (void)args->put_State(COREWEBVIEW2_PERMISSION_STATE_DENY);
    return S_OK;
  }
  const auto parsed = url::parse(requester);
  const std::string question = shell::permission_question(parsed ? parsed->host() : std::string(), *kind);
  // The question is a dialog, which runs messages: it waits for the handler to return.
  defer(
      [this, held = ComPtr<ICoreWebView2PermissionRequestedEventArgs>(args), deferral, kind = *kind, origin, question] {
        const bool allowed = events_.ask_permission(question);
        permissions_.answered(kind, origin, allowed);
        (void)held->put_State(allowed ? COREWEBVIEW2_PERMISSION_STATE_ALLOW : COREWEBVIEW2_PERMISSION_STATE_DENY);
        (void)deferral->Complete();
      });
  return S_OK;
}

HRESULT View::download_starting(ICoreWebView2DownloadStartingEventArgs* args) {
  downloads_.starting(args);
  return S_OK;
}

// Only the stored server's own origin is ever allowed to notify (see permission_requested); a
// notification from any other, and the server's beyond a few a minute, is marked handled, which
// drops it unseen. The engine shows the rest as the system's own notices, whose text is never
// read as markup.
HRESULT View::notification_received(ICoreWebView2NotificationReceivedEventArgs* args) {
  const std::string sender = web_origin(text_of([args](LPWSTR* out) { return args->get_SenderOrigin(out); }));
  const bool shown =
      !page_window_ && !sender.empty() && sender == web_origin(events_.server_address()) && notifications_.take();
  if (!shown) (void)args->put_Handled(TRUE);
  return S_OK;
}

void View::show_failure(const shell::LoadFailure& failure) {
  const std::string document = events_.failure_page(failure);
  if (document.empty() || !core_) return;
  failure_document_expected_ = true;
  failure_shown_ = true;
  (void)core_->NavigateToString(platform::wide_from_utf8(document).c_str());
}

void View::fit_to(HWND window) {
  if (!controller_) return;
  if (IsIconic(window) != 0) {
    (void)controller_->put_IsVisible(FALSE);
    return;
  }
  (void)controller_->put_Bounds(events_.web_view_area());
  (void)controller_->put_IsVisible(TRUE);
}

void View::window_moved() {
  if (controller_) (void)controller_->NotifyParentWindowPositionChanged();
}

void View::ask_to_close(std::function<void(bool close)> answer) {
  if (page_window_ || !core_) {
    deferred_.post([answer = std::move(answer)] { answer(true); });
    return;
  }
  if (closing_.ask(std::move(answer))) (void)core_->Navigate(platform::wide_from_utf8(closing_page).c_str());
}

void View::window_activated() {
  if (controller_) (void)controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

}  // namespace ivro::webview2
