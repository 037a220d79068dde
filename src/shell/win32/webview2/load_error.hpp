#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <WebView2.h>

#include <optional>
#include <string>

#include "shell/load_failure.hpp"

namespace ivro::webview2 {

// What the failure page says for a load the engine ended with `status`, at `address` in a window
// on `server` (where its "Reintentar" goes back to); nothing for a load that was cancelled (by the window's own rule,
// or by another navigation), which is no failure to show. The engine tells less about a certificate than the TLS
// library does: one status, read as the one problem it names.
[[nodiscard]] std::optional<shell::LoadFailure> failure_for(COREWEBVIEW2_WEB_ERROR_STATUS status,
                                                            const std::string& address, const std::string& server);

}  // namespace ivro::webview2
