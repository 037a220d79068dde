#pragma once

#include <WebView2.h>

#include "shell/download_report.hpp"

namespace ivro::webview2 {

// Why the engine's interrupted download ended without a file, as the bar tells it.
[[nodiscard]] shell::DownloadFailure download_failure_for(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason);

}  // namespace ivro::webview2
