#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/download_files.hpp"

// The download folder and what a download leaves in it, over the platform's file calls. Every
// failure is a text that names the file or folder, for the report.

namespace ivro {

// The folder downloads are saved in: download_folder_for over the user's folders, where a
// named folder that is the home folder under another written form (a link to it) is still the
// home folder. Nothing is created.
[[nodiscard]] std::expected<std::filesystem::path, std::string> find_download_folder();

// The same folder, created when missing.
[[nodiscard]] std::expected<std::filesystem::path, std::string> prepare_download_folder();

// A staging folder for one download in the download folder `folder`.
[[nodiscard]] std::expected<platform::StagingFolder, std::string> create_staging_folder(
    const std::filesystem::path& folder);

// Moves `file` into `folder` under `name` or, when something of that name is there, under the
// first free numbered name ("informe (1).pdf", "informe (2).pdf", ...), never replacing a file
// already there or one that appears meanwhile. Returns the name used; on failure nothing is
// left behind under any of the names.
[[nodiscard]] std::expected<std::string, std::string> move_to_free_name(const std::filesystem::path& file,
                                                                        const std::filesystem::path& folder,
                                                                        std::string_view name);

// Puts the finished download `file` under a free name in `folder` (move_to_free_name) once it
// is complete (check_download_complete, with the length the file holds): `announced` and
// `received` as in DownloadLengths. Returns the name used.
[[nodiscard]] std::expected<std::string, std::string> save_finished_download(const std::filesystem::path& file,
                                                                             const std::filesystem::path& folder,
                                                                             std::string_view name,
                                                                             std::optional<std::uint64_t> announced,
                                                                             std::uint64_t received);

// Removes from the download folder the staging folders that downloads of a run of the program
// that was cut short left there (platform::remove_abandoned_staging_folders). Best effort, and
// nothing at all when the download folder is not there.
void remove_abandoned_downloads();

}  // namespace ivro
