#pragma once

#include <objbase.h>

#include <cwchar>
#include <string>
#include <string_view>

#include "platform/wide_text.hpp"

namespace ivro::webview2 {

// Text handed across the engine's interfaces lives in COM's task memory: the side that receives
// it frees it.

// A copy of `text` in task memory, written to `out` for the caller to free.
inline HRESULT copy_to_task_memory(std::wstring_view text, LPWSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (*out == nullptr) return E_OUTOFMEMORY;
  std::wmemcpy(*out, text.data(), text.size());
  (*out)[text.size()] = L'\0';
  return S_OK;
}

// The UTF-8 of text in task memory, which is freed (none gives an empty text).
[[nodiscard]] inline std::string take_from_task_memory(LPWSTR text) {
  std::string result = text == nullptr ? std::string() : platform::utf8_from_wide(text);
  CoTaskMemFree(text);
  return result;
}

// Text an engine getter hands out, taken and freed; empty when the getter fails.
template <class Getter>
[[nodiscard]] std::string text_of(Getter getter) {
  LPWSTR text = nullptr;
  if (FAILED(getter(&text))) return {};
  return take_from_task_memory(text);
}

}  // namespace ivro::webview2
