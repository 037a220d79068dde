#include "shell/win32/web_view.hpp"

namespace ivro::shell::win32 {

// The binding to the Edge web view (WebView2) goes here: its loader, headers and interface ids
// come with its SDK, which this build does not have. Until then there is no engine, and the
// program says so at start instead of opening windows that cannot show anything.
std::expected<std::unique_ptr<WebViewEngine>, std::string> open_system_web_view(const std::filesystem::path&) {
  return std::unexpected("the system web view (WebView2) is not available");
}

}  // namespace ivro::shell::win32
