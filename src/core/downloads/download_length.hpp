#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace ivro {

// What is known of a finished download's length, in bytes.
struct DownloadLengths {
  // The body length the server announced, when it counts the bytes saved (not for a body the
  // engine decodes, whose announced length is that of the encoded form).
  std::optional<std::uint64_t> announced;
  // What the engine reported receiving.
  std::uint64_t received = 0;
  // What the saved file holds; nothing when it cannot be told.
  std::optional<std::uint64_t> stored;
};

// What the file at `file` holds, in bytes; nothing when it cannot be told.
[[nodiscard]] std::optional<std::uint64_t> stored_length(const std::filesystem::path& file);

// Whether the download is complete. The engine ends a body that the server cut short as if it
// were complete: the bytes received must be all that the server announced, and all of them
// must be in the file. Fails with the reason, for the report.
[[nodiscard]] std::expected<void, std::string> check_download_complete(const DownloadLengths& lengths);

}  // namespace ivro
