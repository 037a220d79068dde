#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "runtime.hpp"
#include "shell/win32/web_view.hpp"

namespace ivro::webview2 {

// The engine on `runtime`, with the program's profile in `profile_folder`, its environment
// waited for before any window exists (so a start without the engine still ends with a
// message), or why there is none. COM must be initialised, single-threaded, on the calling
// thread.
[[nodiscard]] std::expected<std::unique_ptr<shell::win32::WebViewEngine>, std::string> open_engine(
    const std::filesystem::path& profile_folder, const Runtime& runtime);

}  // namespace ivro::webview2
