#include "platform/machine_policy.hpp"

#include <windows.h>

#include <cwchar>

#include "platform/wide_text.hpp"

namespace ivro::platform {

std::optional<std::string> machine_policy_text(std::string_view key, std::string_view name, std::size_t limit) {
  const std::wstring wide_key = wide_from_utf8(key);
  const std::wstring wide_name = wide_from_utf8(name);
  // Only REG_SZ: an expandable string would take its meaning from the reader's environment, and
  // unless told not to expand, the system would hand it over expanded, as a plain string.
  constexpr DWORD flags = RRF_RT_REG_SZ | RRF_NOEXPAND | RRF_SUBKEY_WOW6464KEY;
  DWORD bytes = 0;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, wide_key.c_str(), wide_name.c_str(), flags, nullptr, nullptr, &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  // A UTF-16 unit becomes at most three bytes of UTF-8; a value that could not fit is refused
  // before it is read, one that fits in units but not in bytes after.
  if (bytes / sizeof(wchar_t) > limit + 1) return std::nullopt;
  std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_LOCAL_MACHINE, wide_key.c_str(), wide_name.c_str(), flags, nullptr, value.data(), &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  value.resize(wcsnlen(value.c_str(), value.size()));
  std::string text = utf8_from_wide(value);
  if (text.size() > limit) return std::nullopt;
  return text;
}

}  // namespace ivro::platform
