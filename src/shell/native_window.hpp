#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "shell/menu_model.hpp"
#include "shell/script_navigation.hpp"
#include "shell/window_options.hpp"

namespace ivro::shell {

// One top-level window with its one web view, as a backend makes it; the window set owns it
// and reaches it only through these operations. It reports to its WindowHost.
class NativeWindow {
 public:
  NativeWindow() = default;
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;
  virtual ~NativeWindow() = default;

  // Shows the window and starts loading its content; called once, when the set holds it.
  virtual void open() = 0;
  // Brings the window to the front with the keyboard focus.
  virtual void present() = 0;
  // An ordinary close, as the close button asks, carried out after the current event; the
  // window reports when it is gone.
  virtual void request_close() = 0;
  // Hands a script to the web view without waiting for it (see Shell::eval_script).
  virtual void run_script(std::string_view script, const ScriptNavigation& navigation) = 0;
  [[nodiscard]] virtual WindowState state() const = 0;
  virtual void toggle_maximize() = 0;
  // Replaces the menu bar.
  [[nodiscard]] virtual std::expected<void, std::string> set_menu(const MenuBar& bar) = 0;
  // Undo, redo, cut, copy, paste or select all in the web view; quit is the set's.
  virtual void run_edit_command(StandardAction action) = 0;
};

}  // namespace ivro::shell
