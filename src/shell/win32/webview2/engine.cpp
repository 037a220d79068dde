/*
 * Ties one environment source and one set of downloads to every view the program creates.
 * open_engine waits for the environment before it builds the engine, so create hands each view a
 * source that already holds one.
 */
#include "engine.hpp"

#include "environment_source.hpp"
#include "view.hpp"

namespace ivro::webview2 {
namespace {

class Engine final : public shell::win32::WebViewEngine {
 public:
  Engine(std::shared_ptr<EnvironmentSource> environments, DownloadFolderSource download_folder)
      : environments_(std::move(environments)), downloads_(std::make_shared<Downloads>(std::move(download_folder))) {}

  std::expected<std::unique_ptr<shell::win32::WebView>, std::string> create(
      HWND window, const shell::win32::WebViewSetup& setup, shell::win32::WebViewEvents& events) override {
    return std::make_unique<View>(environments_, downloads_, window, setup, events);
  }

  // The engine keeps the same Downloads afterwards, so a view created after this call finds it no
  // longer accepting.
  void cancel_downloads() override { downloads_->cancel_all(); }

 private:
  std::shared_ptr<EnvironmentSource> environments_;
  std::shared_ptr<Downloads> downloads_;
};

}  // namespace

std::expected<std::unique_ptr<shell::win32::WebViewEngine>, std::string> open_engine(
    const std::filesystem::path& profile_folder, const Runtime& runtime, DownloadFolderSource download_folder) {
  auto environments = EnvironmentSource::open(profile_folder, runtime);
  // The source's own message goes up unchanged, and no engine object exists in that case.
  if (!environments) return std::unexpected(environments.error());
  return std::make_unique<Engine>(std::move(*environments), std::move(download_folder));
}

}  // namespace ivro::webview2
