#pragma once

#include <expected>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace ivro {

// Puts `bytes` into `target` so that a crash, a power loss or a full disk at any moment
// leaves either the old file or the complete new one: the bytes go to a temporary file in
// the same folder, reach the disk, and only then is it renamed over the target. On failure
// the target is untouched and the temporary file is gone.
[[nodiscard]] std::expected<void, std::error_code> replace_file_atomically(const std::filesystem::path& target,
                                                                           std::string_view bytes);

}  // namespace ivro
