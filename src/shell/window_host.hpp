#pragma once

#include <expected>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/call_dispatch.hpp"
#include "shell/menu_model.hpp"

namespace ivro::shell {

// What a window reports to the shell that owns it.
class WindowHost {
 public:
  // The window is gone (closed by the user or by a close request).
  virtual void window_destroyed(std::string_view label) = 0;
  // A page's call is put to the host twice: without its arguments first, when the answer may
  // already be known (see answer_before_arguments), then with them.
  virtual std::optional<nlohmann::json> answer_before_arguments(const PageCall& call) = 0;
  virtual std::expected<nlohmann::json, nlohmann::json> page_call(const PageCall& call) = 0;
  virtual void menu_activated(std::string_view label, const MenuItem& item) = 0;
  // A reload key (F5, Ctrl+R) that the page left alone, in a window on an outside page.
  virtual void reload_keys_pressed(std::string_view label) = 0;

 protected:
  WindowHost() = default;
  WindowHost(const WindowHost&) = default;
  WindowHost& operator=(const WindowHost&) = default;
  ~WindowHost() = default;
};

}  // namespace ivro::shell
