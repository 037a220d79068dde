/*
 * Loads the WebView2 runtime, then opens the engine with it on the profile folder; a failed load
 * returns its error before that.
 */
#include "shell/win32/web_view.hpp"
#include "shell/win32/webview2/engine.hpp"

namespace ivro::shell::win32 {

std::expected<std::unique_ptr<WebViewEngine>, std::string> open_system_web_view(
    const std::filesystem::path& profile_folder) {
  auto runtime = webview2::load_runtime();
  if (!runtime) return std::unexpected(runtime.error());
  return webview2::open_engine(profile_folder, *runtime);
}

}  // namespace ivro::shell::win32
