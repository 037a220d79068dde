#include "shell/win32/default_handler.hpp"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/system_error_text.hpp"
#include "platform/wide_text.hpp"

namespace ivro::shell::win32 {

std::expected<void, std::string> launch_default_handler(std::string_view uri) {
  const std::wstring target = platform::wide_from_utf8(uri);
  SHELLEXECUTEINFOW request{};
  request.cbSize = sizeof(request);
  // No process handle is asked for, so none is left to release; errors come back instead of
  // being shown by the shell, and nothing waits for the browser.
  request.fMask = SEE_MASK_FLAG_NO_UI;
  request.lpVerb = L"open";
  request.lpFile = target.c_str();
  request.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&request) == 0) {
    return std::unexpected(platform::system_error_text({static_cast<int>(GetLastError()), std::system_category()}));
  }
  return {};
}

}  // namespace ivro::shell::win32
