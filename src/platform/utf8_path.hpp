#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ivro::platform {

// Paths to and from UTF-8 text. A path made from a std::string reads it in the system's code
// page on Windows, not as UTF-8; as char8_t text it is read as UTF-8 everywhere.
[[nodiscard]] inline std::filesystem::path path_from_utf8(std::string_view utf8) {
  return {std::u8string(utf8.begin(), utf8.end())};
}

[[nodiscard]] inline std::string utf8_from_path(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

}  // namespace ivro::platform
