#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// The program's own small files on disk. Each platform implements these in its own folder
// (posix/files.cpp, windows/files.cpp).

namespace ivro::platform {

// Makes `folder` the user's alone: a missing one is created with mode 0700 (and so are missing
// parents, as the base directory rules ask), an existing one loses whatever group and others
// could do. Existing parents are not the program's and stay as they are. Fails only when the
// folder cannot be created or opened; one whose mode the system will not change (another
// user's, on a read-only file system) is used as it is.
[[nodiscard]] std::expected<void, std::error_code> make_private_folder(const std::filesystem::path& folder);

// Makes `file` the user's alone in the same way: a missing one is created empty with mode
// 0600, an existing regular file loses whatever group and others could do. A symbolic link or
// anything else but a regular file is left as it is and reported.
[[nodiscard]] std::expected<void, std::error_code> make_private_file(const std::filesystem::path& file);

// The whole content of `file` when it is a regular file (or a symbolic link to one) of at most
// `limit` bytes; nothing when it is missing, unreadable, a folder, a device, a pipe or bigger.
// Opening never waits for a writer and reading stops past `limit`, so a file that is not what
// it should be costs neither time nor memory.
[[nodiscard]] std::optional<std::string> read_small_regular_file(const std::filesystem::path& file, std::size_t limit);

// Puts `bytes` into `target`, a new file of the user's alone (mode 0600), so that a crash, a
// power loss or a full disk at any moment leaves either the old file or the complete new one:
// the bytes go to a temporary file in the same folder, reach the disk, and only then is it
// renamed over the target. On failure the target is untouched and the temporary file is gone;
// the temporary files of earlier saves that were cut short are removed on the way.
[[nodiscard]] std::expected<void, std::error_code> replace_file_atomically(const std::filesystem::path& target,
                                                                           std::string_view bytes);

}  // namespace ivro::platform
