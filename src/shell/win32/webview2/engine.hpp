#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "core/downloads/download_files.hpp"
#include "downloads.hpp"
#include "runtime.hpp"
#include "shell/win32/web_view.hpp"

namespace ivro::webview2 {

// The engine on `runtime`, with the program's profile in `profile_folder`, its environment
// waited for before any window exists (so a start without the engine still ends with a
// message), or why there is none. COM must be initialised, single-threaded, on the calling
// thread. Downloads are saved in the folder `download_folder` finds.
[[nodiscard]] std::expected<std::unique_ptr<shell::win32::WebViewEngine>, std::string> open_engine(
    const std::filesystem::path& profile_folder, const Runtime& runtime,
    DownloadFolderSource download_folder = prepare_download_folder);

}  // namespace ivro::webview2
