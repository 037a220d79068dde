#pragma once

#include <string>
#include <string_view>

namespace ivro::shell {

// The program's own origin: the built-in page lives at ivro://localhost/<path>, served from the
// asset table to the program's page windows only.
inline constexpr std::string_view app_scheme = "ivro";
inline constexpr std::string_view app_origin = "ivro://localhost";

// The address of a file of the built-in page ("index.html" or "/index.html").
[[nodiscard]] inline std::string app_page_address(std::string_view path) {
  std::string address(app_origin);
  address += '/';
  address += path.starts_with('/') ? path.substr(1) : path;
  return address;
}

}  // namespace ivro::shell
