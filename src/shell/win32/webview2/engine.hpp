#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "runtime.hpp"
#include "shell/win32/web_view.hpp"

namespace ivro::webview2 {

// How long the start waits for the engine to come up before it gives up and says so.
inline constexpr std::chrono::seconds environment_deadline{60};

// The program's one environment on `runtime`, with its profile in `profile_folder`, waited for
// before any window exists (so a start without the engine still ends with a message), or why
// there is none. COM must be initialised, single-threaded, on the calling thread.
[[nodiscard]] std::expected<std::unique_ptr<shell::win32::WebViewEngine>, std::string> open_engine(
    const std::filesystem::path& profile_folder, const Runtime& runtime);

}  // namespace ivro::webview2
