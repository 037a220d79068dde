#pragma once

#include <expected>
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
  virtual std::expected<nlohmann::json, nlohmann::json> page_call(const PageCall& call) = 0;
  virtual void menu_activated(std::string_view label, const MenuItem& item) = 0;

 protected:
  WindowHost() = default;
  WindowHost(const WindowHost&) = default;
  WindowHost& operator=(const WindowHost&) = default;
  ~WindowHost() = default;
};

}  // namespace ivro::shell
