#pragma once

#include <string>
#include <string_view>

#include "shell/menu_model.hpp"
#include "shell/page_call.hpp"

namespace ivro::shell {

// What a backend's window reports to the window set that owns it, on the main thread.
class WindowHost {
 public:
  // The window is gone (closed by the user or by a close request).
  virtual void window_destroyed(std::string_view label) = 0;
  // The text the page bridge posted from the window's page; answers the reply that settles the
  // page's promise. `origin` is the class fixed for the window, never read from the message.
  [[nodiscard]] virtual std::string page_message(std::string_view label, OriginClass origin,
                                                 std::string_view message) = 0;
  virtual void menu_activated(std::string_view label, const MenuItem& item) = 0;
  // The user opened an address away from the window's server (a link to another site, a new
  // window, mail); the desktop is asked to open it, by the shell's one rule for that.
  virtual void hand_to_desktop(std::string_view label, std::string_view uri) = 0;
  // A reload key (F5, Ctrl+R) that the page left alone, in a window on an outside page.
  virtual void reload_keys_pressed(std::string_view label) = 0;

 protected:
  WindowHost() = default;
  WindowHost(const WindowHost&) = default;
  WindowHost& operator=(const WindowHost&) = default;
  ~WindowHost() = default;
};

}  // namespace ivro::shell
