#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// The program's own small files on disk. The calls behind these are POSIX; another platform
// gives these functions a counterpart of its own.

namespace ivro {

// The whole content of `file` when it is a regular file (or a symbolic link to one) of at most
// `limit` bytes; nothing when it is missing, unreadable, a folder, a device, a pipe or bigger.
// Opening never waits for a writer and reading stops past `limit`, so a file that is not what
// it should be costs neither time nor memory.
[[nodiscard]] std::optional<std::string> read_small_regular_file(const std::filesystem::path& file,
                                                                 std::size_t limit);

// Puts `bytes` into `target` so that a crash, a power loss or a full disk at any moment
// leaves either the old file or the complete new one: the bytes go to a temporary file in
// the same folder, reach the disk, and only then is it renamed over the target. On failure
// the target is untouched and the temporary file is gone.
[[nodiscard]] std::expected<void, std::error_code> replace_file_atomically(const std::filesystem::path& target,
                                                                           std::string_view bytes);

}  // namespace ivro
