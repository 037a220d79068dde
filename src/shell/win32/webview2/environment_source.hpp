#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "com_ptr.hpp"
#include "runtime.hpp"

namespace ivro::webview2 {

// The program's one environment, and a new one when the engine's browser process ended (which
// closes every controller of the old one).
class EnvironmentSource : public std::enable_shared_from_this<EnvironmentSource> {
 public:
  // The first environment, waited for, or why there is none. COM must be initialised,
  // single-threaded, on the calling thread.
  [[nodiscard]] static std::expected<std::shared_ptr<EnvironmentSource>, std::string> open(
      const std::filesystem::path& profile_folder, const Runtime& runtime);

  EnvironmentSource(std::filesystem::path profile_folder, const Runtime& runtime);

  [[nodiscard]] const ComPtr<ICoreWebView2Environment>& current() const { return current_; }
  // Makes a new environment, once however many views ask while it is being made, and runs
  // `then` once it is there. Nothing runs when the engine cannot make one.
  void renew(std::function<void()> then);

 private:
  using Done = std::function<void(HRESULT, ICoreWebView2Environment*)>;
  HRESULT create(Done done);

  std::filesystem::path profile_folder_;
  Runtime runtime_;
  ComPtr<ICoreWebView2Environment> current_;
  std::vector<std::function<void()>> waiting_;
};

}  // namespace ivro::webview2
