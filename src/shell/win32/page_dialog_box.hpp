#pragma once

#include <windows.h>

#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "shell/win32/page_dialog.hpp"

namespace ivro::shell::win32 {

// Shows a page's dialog over `owner`, in Spanish, and returns at once. The box is modeless and
// owned by the window: it stays above it and goes with it, while the window itself, its menu
// bar and its close button keep working; only the page waits for the answer. A task dialog
// could not do this: it holds an edit field for no prompt, and it is always modal, disabling
// its owner (or, without one, hiding behind the window with a nested loop that outlives it).
[[nodiscard]] std::expected<std::unique_ptr<PageDialogBox>, std::string> open_page_dialog_box(
    HWND owner, const PageDialog& dialog, std::function<void(const PageDialogAnswer&)> answered);

// Gives an open box its keyboard (Tab, Enter, Esc), which a modeless dialog gets only through
// the program's message loop; whether the box took `message`.
[[nodiscard]] bool take_page_dialog_key(MSG& message);

}  // namespace ivro::shell::win32
