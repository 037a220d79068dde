#pragma once

#include <optional>

#include "shell/app_context.hpp"

namespace ivro::shell {

// The program's icon built into the executable, decoded for the windows that set no icon of
// their own; nothing when it cannot be decoded (the windows then go without). Called while the
// application context is built, off the main thread. Each backend defines it.
[[nodiscard]] std::optional<Image> load_default_icon();

}  // namespace ivro::shell
