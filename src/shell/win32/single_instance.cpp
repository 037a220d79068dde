#include "shell/win32/single_instance.hpp"

#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

#include <string_view>
#include <utility>

#include "ivro/identity.hpp"
#include "platform/system_error_text.hpp"
#include "platform/wide_text.hpp"
#include "platform/windows/handle.hpp"
#include "platform/windows/process_user.hpp"

namespace ivro::shell::win32 {
namespace {

using WindowHandle = platform::OwnedHandle<HWND, DestroyWindow>;
using MutexOwnership = platform::OwnedHandle<HANDLE, ReleaseMutex>;
using SidText = platform::OwnedHandle<LPWSTR, LocalFree>;

constexpr std::string_view unknown_user = "no se pudo saber qué usuario inicia el programa: ";
constexpr std::string_view no_receiver = "no se pudo preparar el aviso a un programa ya abierto";
constexpr std::string_view unknown_claim = "no se pudo comprobar si el programa ya está abierto: ";
constexpr std::string_view unreachable_running = "el programa ya está abierto, pero no se pudo avisar a su ventana";

// A running program busy with one long step (a file on a slow share) still answers in time.
constexpr UINT answer_timeout_ms = 20'000;

std::string with_last_error(std::string_view message) {
  return std::string(message) + platform::system_error_text(platform::last_error());
}

// The receivers' window class and the start of every name below.
std::wstring identifier() { return platform::wide_from_utf8(identity::identifier); }

// Registered by every start under the same name, so both ends agree on it; 0 when it cannot be.
UINT activation_message() {
  static const UINT message = RegisterWindowMessageW((identifier() + L".activate").c_str());
  return message;
}

// The session's one program is per user: another user working in the same session (an
// administrator's "run as") runs a program of her own, with her own settings.
std::expected<std::wstring, std::string> session_name() {
  auto user = platform::process_user(GetCurrentProcess());
  if (!user) return std::unexpected(std::string(unknown_user) + platform::system_error_text(user.error()));
  LPWSTR raw = nullptr;
  if (ConvertSidToStringSidW(platform::user_sid(*user), &raw) == 0)
    return std::unexpected(with_last_error(unknown_user));
  const SidText sid(raw);
  return identifier() + L"." + sid.get();
}

bool runs_as_this_user(DWORD process_id) {
  const platform::FileHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
  if (!process) return false;
  auto theirs = platform::process_user(process.get());
  auto ours = platform::process_user(GetCurrentProcess());
  return theirs && ours && EqualSid(platform::user_sid(*theirs), platform::user_sid(*ours)) != 0;
}

// Asks the running program to come to the front. The request is the message alone: nothing
// travels with it, and what comes back is not looked at.
std::expected<void, std::string> activate_running(const std::wstring& session) {
  const std::wstring class_name = identifier();
  for (HWND found = FindWindowExW(HWND_MESSAGE, nullptr, class_name.c_str(), session.c_str()); found != nullptr;
       found = FindWindowExW(HWND_MESSAGE, found, class_name.c_str(), session.c_str())) {
    DWORD process = 0;
    GetWindowThreadProcessId(found, &process);
    // Any program on the desktop can give a window that name; only this user's is asked.
    if (!runs_as_this_user(process)) continue;
    // The user started the program again: the right to take the foreground, which this start
    // got from her, passes to the program that is already running. This start waits for the
    // answer, so that it still lives, and the right with it, while that program comes forward.
    AllowSetForegroundWindow(process);
    if (SendMessageTimeoutW(found, activation_message(), 0, 0, SMTO_ABORTIFHUNG, answer_timeout_ms, nullptr) == 0) {
      return std::unexpected(with_last_error(std::string(unreachable_running) + ": "));
    }
    return {};
  }
  return std::unexpected(std::string(unreachable_running));
}

}  // namespace

struct SingleInstance::Hold {
  static LRESULT CALLBACK receive(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

  std::function<void()> activate;
  // Taken in this order and given up in the reverse: the claim goes while the receiver is still
  // there, so whoever holds the claim can always be reached.
  WindowHandle receiver;
  platform::FileHandle mutex;
  MutexOwnership ownership;
};

LRESULT CALLBACK SingleInstance::Hold::receive(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  if (message == WM_NCCREATE) {
    SetWindowLongPtrW(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
  } else if (message == activation_message()) {
    // Whatever the parameters hold is not looked at: the request says only "come to the front".
    auto* hold = reinterpret_cast<Hold*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (hold != nullptr && hold->activate) {
      try {
        hold->activate();
      } catch (...) {
        // Nothing thrown may cross into the system's code; the window stays where it is.
      }
    }
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

SingleInstance::SingleInstance(std::unique_ptr<Hold> hold) : hold_(std::move(hold)) {}
SingleInstance::SingleInstance(SingleInstance&&) noexcept = default;
SingleInstance::~SingleInstance() = default;

SingleInstance::Answering SingleInstance::answer_with(std::function<void()> activate) {
  hold_->activate = std::move(activate);
  return Answering(*hold_);
}

SingleInstance::Answering::~Answering() { hold_.activate = nullptr; }

std::expected<std::optional<SingleInstance>, std::string> claim_session_or_activate_running() {
  auto session = session_name();
  if (!session) return std::unexpected(session.error());
  const std::wstring class_name = identifier();
  WNDCLASSEXW description{};
  description.cbSize = sizeof(description);
  description.lpfnWndProc = SingleInstance::Hold::receive;
  description.hInstance = GetModuleHandleW(nullptr);
  description.lpszClassName = class_name.c_str();
  if (activation_message() == 0 ||
      (RegisterClassExW(&description) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)) {
    return std::unexpected(std::string(no_receiver));
  }

  auto hold = std::make_unique<SingleInstance::Hold>();
  hold->receiver.reset(CreateWindowExW(0, class_name.c_str(), session->c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                       GetModuleHandleW(nullptr), hold.get()));
  if (!hold->receiver) return std::unexpected(std::string(no_receiver));
  // In the session's own namespace: each session the user opens has its program.
  hold->mutex.reset(CreateMutexW(nullptr, FALSE, (L"Local\\" + *session).c_str()));
  if (!hold->mutex) return std::unexpected(with_last_error(unknown_claim));
  switch (WaitForSingleObject(hold->mutex.get(), 0)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:  // the program that held it ended without giving it up
      hold->ownership.reset(hold->mutex.get());
      return SingleInstance(std::move(hold));
    case WAIT_TIMEOUT:
      break;
    default:
      return std::unexpected(with_last_error(unknown_claim));
  }
  // This start's receiver goes before the search, which is for the running program's.
  hold.reset();
  if (auto asked = activate_running(*session); !asked) return std::unexpected(asked.error());
  return std::nullopt;
}

}  // namespace ivro::shell::win32
