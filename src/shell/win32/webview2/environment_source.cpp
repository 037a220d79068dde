/*
 * Creates the WebView2 environment and replaces it on request. Both open and renew go through
 * create, whose answer arrives later through the thread's messages: open blocks by pumping them,
 * while renew returns at once and queues its callers in waiting_. The handlers hold the source
 * weakly, so a late answer neither keeps it alive nor touches it once it is gone. There are no
 * locks, since it all relies on the one single-threaded apartment.
 */
#include "environment_source.hpp"

#include <chrono>
#include <cstdio>

#include "environment_options.hpp"
#include "handler.hpp"
#include "ivro/identity.hpp"

namespace ivro::webview2 {
namespace {

// How long the start waits for the engine to come up before it gives up and says so.
constexpr std::chrono::seconds environment_deadline{60};
// Where to get the engine, for a machine that lacks it.
constexpr std::string_view runtime_download = "https://go.microsoft.com/fwlink/p/?LinkId=2124703";

std::string missing_runtime() {
  return "falta Microsoft Edge WebView2 Runtime; instálalo desde " + std::string(runtime_download) +
         " y vuelve a abrir " + std::string(identity::product_name);
}

// Runs the thread's messages until `done` or the deadline; the engine answers through them.
bool pump_until(const bool& done, std::chrono::steady_clock::time_point deadline) {
  while (!done) {
    // The cast truncates, so with 0.6 ms left the count is 0 and the wait ends as timed out.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    (void)MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left.count()), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    MSG message;
    // Checking `done` before each message stops the dispatching once the answer is in; what is
    // still queued stays for the next message loop.
    while (!done && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
      if (message.message == WM_QUIT) {
        // Peeking has removed the quit message, so it is posted again with its exit code for the
        // outer loop to find. The caller sees the same false as for a timeout.
        PostQuitMessage(static_cast<int>(message.wParam));
        return false;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

}  // namespace

EnvironmentSource::EnvironmentSource(std::filesystem::path profile_folder, const Runtime& runtime)
    : profile_folder_(std::move(profile_folder)), runtime_(runtime) {}

// The returned HRESULT only says whether creation began; the outcome itself reaches `done`.
HRESULT EnvironmentSource::create(Done done) {
  auto created = handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [done = std::move(done)](HRESULT result, ICoreWebView2Environment* environment) {
        done(result, environment);
        return S_OK;
      });
  const auto options = program_environment_options();
  return runtime_.create_environment(nullptr, profile_folder_.c_str(), options.get(), created.get());
}

std::expected<std::shared_ptr<EnvironmentSource>, std::string> EnvironmentSource::open(
    const std::filesystem::path& profile_folder, const Runtime& runtime) {
  LPWSTR version = nullptr;
  const HRESULT found = runtime.available_version(nullptr, &version);
  const bool installed = SUCCEEDED(found) && version != nullptr;
  // Runs before the check because the text is not needed further, and freeing null does nothing.
  CoTaskMemFree(version);
  if (!installed) return std::unexpected(missing_runtime());

  auto source = std::make_shared<EnvironmentSource>(profile_folder, runtime);
  // Shared with the handler, which the engine may still call after a start that gave up.
  struct Creation {
    bool done = false;
    HRESULT result = E_FAIL;
  };
  auto creation = std::make_shared<Creation>();
  const HRESULT started = source->create(
      [creation, weak = std::weak_ptr<EnvironmentSource>(source)](HRESULT result, ICoreWebView2Environment* made) {
        creation->result = result;
        creation->done = true;
        if (auto alive = weak.lock()) alive->current_ = ComPtr<ICoreWebView2Environment>(made);
      });
  // A refusal to start joins the same checks as a failed answer, so a missing file gives the
  // install message either way.
  if (FAILED(started)) creation->result = started;
  if (SUCCEEDED(started) && !pump_until(creation->done, std::chrono::steady_clock::now() + environment_deadline)) {
    return std::unexpected("el motor web (WebView2) no respondió al abrirse");
  }
  const HRESULT result = creation->result;
  if (result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) return std::unexpected(missing_runtime());
  // A success code without an environment also counts as failure. The code takes 2 + 8 characters
  // and a terminator, 11 of the 16 available.
  if (FAILED(result) || !source->current_) {
    char code[16];
    (void)std::snprintf(code, sizeof(code), "0x%08lX", static_cast<unsigned long>(result));
    return std::unexpected("no se pudo abrir el motor web (WebView2): error " + std::string(code));
  }
  return source;
}

void EnvironmentSource::renew(std::function<void()> then) {
  waiting_.push_back(std::move(then));
  // The first caller makes the size 1 and starts the creation; a second makes it 2 and only waits
  // for that same answer.
  if (waiting_.size() > 1) return;
  const HRESULT started = create([weak = weak_from_this()](HRESULT result, ICoreWebView2Environment* made) {
    const auto self = weak.lock();
    if (!self) return;
    // The queue is emptied before anything runs, so a callback that calls renew again starts a new
    // creation instead of joining the finished one. On failure the waiting callbacks are dropped,
    // and a later call can try again.
    auto waiting = std::exchange(self->waiting_, {});
    if (FAILED(result) || made == nullptr) return;
    self->current_ = ComPtr<ICoreWebView2Environment>(made);
    for (auto& view : waiting) view();
  });
  // No answer will come to empty the queue; left filled, it would make every later renew return
  // without starting anything.
  if (FAILED(started)) waiting_.clear();
}

}  // namespace ivro::webview2
