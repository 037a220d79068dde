#include "platform/system_message.hpp"

#include <windows.h>

#include <memory>
#include <string_view>

#include "platform/wide_text.hpp"

namespace ivro::platform {
namespace {

struct LocalMemoryRelease {
  void operator()(wchar_t* text) const { LocalFree(text); }
};

// FormatMessageA would give the message in the system's code page; the wide text converts
// to UTF-8 whatever the language of the system.
std::string win32_message(DWORD code) {
  wchar_t* raw = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&raw), 0, nullptr);
  const std::unique_ptr<wchar_t, LocalMemoryRelease> owned(raw);
  if (length == 0 || raw == nullptr) return "unknown error " + std::to_string(code);
  std::wstring_view text(raw, length);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.remove_suffix(1);
  }
  return utf8_from_wide(text);
}

}  // namespace

std::string system_message(std::error_code error) {
  if (error.category() == std::system_category()) return win32_message(static_cast<DWORD>(error.value()));
  return error.message();
}

}  // namespace ivro::platform
