#pragma once

#include <windows.h>

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "platform/windows/handle.hpp"
#include "shell/menu_model.hpp"

namespace ivro::shell::win32 {

// One window's menu bar and the keyboard shortcuts that go with it.
struct WindowMenu {
  platform::MenuHandle bar;
  platform::AcceleratorHandle shortcuts;
};

// Builds the menus of the model. Items are numbered from first_menu_command in the model's
// order, separators left out; labels are shown exactly as given (no access keys), and the edit
// items carry their Control-key shortcuts, written beside the label as Windows menus do.
inline constexpr UINT first_menu_command = 1000;
[[nodiscard]] std::expected<WindowMenu, std::string> build_window_menu(const MenuBar& model);

// The item that a menu command of build_window_menu stands for.
[[nodiscard]] const MenuItem* menu_item_for_command(const MenuBar& model, UINT command);

// The script that performs a standard edit item in the page, or nothing for quit.
[[nodiscard]] std::optional<std::string_view> edit_script(StandardAction action);

}  // namespace ivro::shell::win32
