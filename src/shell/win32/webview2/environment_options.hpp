#pragma once

#include "com_object.hpp"
#include "com_ptr.hpp"

namespace ivro::webview2 {

// The options the program's one environment is created with: Spanish for the engine's own
// texts, the SDK's runtime version as the oldest accepted, and the program's own scheme
// registered: `ivro://localhost`, treated as secure, which no other origin may fetch.
[[nodiscard]] ComPtr<ICoreWebView2EnvironmentOptions> program_environment_options();

}  // namespace ivro::webview2
