#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace ivro::testing {

// The whole file as it is stored, or a message that names the file (missing, unreadable).
[[nodiscard]] std::expected<std::string, std::string> read_text_file(const std::filesystem::path& file);

}  // namespace ivro::testing
