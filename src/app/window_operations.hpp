#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace ivro {

namespace shell {
class Shell;
}

// The operations that open the program's three windows, and the labels they find them by (at
// most one open window per label).
namespace labels {
inline constexpr std::string_view main = "main";
inline constexpr std::string_view onboarding = "onboarding";
inline constexpr std::string_view settings = "settings";
}  // namespace labels

// Creates the main window on the address, or moves the open one there by script.
[[nodiscard]] std::expected<void, std::string> show_main_window(shell::Shell& app, std::string_view url);
[[nodiscard]] std::expected<void, std::string> open_onboarding_window(shell::Shell& app);
[[nodiscard]] std::expected<void, std::string> open_settings_window(shell::Shell& app);

}  // namespace ivro
