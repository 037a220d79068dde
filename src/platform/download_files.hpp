#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

// The operating system's part of saving a download: where the user keeps downloads, a
// private folder for the engine to write one into, and moving the finished file to a name
// that replaces nothing. Each platform implements these in its own folder (posix/, windows/).

namespace ivro::platform {

// The folders that decide where downloads go: the one the user's desktop names for them, when
// it names one (the XDG_DOWNLOAD_DIR of user-dirs.dirs; the Downloads known folder on
// Windows), and the user's home folder (the profile folder on Windows). Nothing is created.
struct UserDownloadFolders {
  std::optional<std::filesystem::path> named;
  std::filesystem::path home;
};
[[nodiscard]] std::expected<UserDownloadFolders, std::error_code> user_download_folders();

// A fresh folder of this user alone, hidden inside the download folder, where the engine
// writes one download. The engine's file there cannot collide with anything (the engine
// deletes the file it was told to write when that name is taken), and nothing shows under a
// name in the download folder before the download is complete. The folder goes, with
// whatever is left in it, when its owner does. While it lives it is held, so that
// remove_abandoned_staging_folders tells it from one whose program was cut short.
class StagingFolder {
 public:
  [[nodiscard]] static std::expected<StagingFolder, std::error_code> create_in(const std::filesystem::path& folder);
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;
  StagingFolder(StagingFolder&& other) noexcept;
  StagingFolder& operator=(StagingFolder&& other) noexcept;
  ~StagingFolder();

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  StagingFolder(std::filesystem::path path, std::intptr_t hold) : path_(std::move(path)), hold_(hold) {}
  // Lets go of the folder and removes it with its contents; defined by each platform.
  void remove() noexcept;

  std::filesystem::path path_;
  // The open descriptor (POSIX) or handle (Windows) that holds the folder, or no_hold.
  std::intptr_t hold_;
  static constexpr std::intptr_t no_hold = -1;
};

// A program killed while it downloads leaves its staging folder, with the partial file, in the
// download folder. Removes from `folder` every staging folder that no running download holds;
// anything else, also a file or a link of a staging folder's name, is not the program's and
// stays. Best effort: what cannot be removed stays for the next start.
void remove_abandoned_staging_folders(const std::filesystem::path& folder);

// What became of a move to a name that must not replace anything.
enum class NewName { moved, taken };

// Moves `file` to `target` unless something (a file, a folder, a link, even a broken one)
// already has that name; then nothing changes and the answer is NewName::taken. The check and
// the move are one step for the file system, so a file that appears meanwhile is never
// replaced either. `file` and `target` are on the same file system.
[[nodiscard]] std::expected<NewName, std::error_code> move_to_new_name(const std::filesystem::path& file,
                                                                       const std::filesystem::path& target);

}  // namespace ivro::platform
