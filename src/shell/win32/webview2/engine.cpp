#include "engine.hpp"

#include "environment_source.hpp"
#include "view.hpp"

namespace ivro::webview2 {
namespace {

class Engine final : public shell::win32::WebViewEngine {
 public:
  explicit Engine(std::shared_ptr<EnvironmentSource> environments) : environments_(std::move(environments)) {}

  std::expected<std::unique_ptr<shell::win32::WebView>, std::string> create(
      HWND window, const shell::win32::WebViewSetup& setup, shell::win32::WebViewEvents& events) override {
    return std::make_unique<View>(environments_, window, setup, events);
  }

 private:
  std::shared_ptr<EnvironmentSource> environments_;
};

}  // namespace

std::expected<std::unique_ptr<shell::win32::WebViewEngine>, std::string> open_engine(
    const std::filesystem::path& profile_folder, const Runtime& runtime) {
  auto environments = EnvironmentSource::open(profile_folder, runtime);
  if (!environments) return std::unexpected(environments.error());
  return std::make_unique<Engine>(std::move(*environments));
}

}  // namespace ivro::webview2
