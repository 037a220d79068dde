#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace ivro::testing {

// The whole file as it is stored, or a message that names the file (missing, unreadable).
[[nodiscard]] std::expected<std::string, std::string> read_text_file(const std::filesystem::path& file);

// The file's bytes; none when it cannot be read.
[[nodiscard]] std::string read_bytes(const std::filesystem::path& file);

// Makes `bytes` the whole of `file`.
void write_bytes(const std::filesystem::path& file, std::string_view bytes);

}  // namespace ivro::testing
