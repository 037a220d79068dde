#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace ivro::shell::gtk {

// The folder downloads are saved in (see download_folder_for: the desktop's download folder,
// never the home folder itself), created when missing.
[[nodiscard]] std::expected<std::filesystem::path, std::string> prepare_download_folder();

// A fresh folder of this user alone, hidden inside the download folder, where the engine
// writes one download. The engine's file there cannot collide with anything (the engine
// deletes the file it was told to write when that name is taken), and nothing shows under a
// name in the download folder before the download is complete. The folder goes, with
// whatever is left in it, when its owner does.
class StagingFolder {
 public:
  [[nodiscard]] static std::expected<StagingFolder, std::string> create_in(const std::filesystem::path& folder);
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;
  StagingFolder(StagingFolder&& other) noexcept;
  StagingFolder& operator=(StagingFolder&& other) noexcept;
  ~StagingFolder();

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  explicit StagingFolder(std::filesystem::path path) : path_(std::move(path)) {}
  void remove() noexcept;

  std::filesystem::path path_;
};

// Moves `file` into `folder` under `name` or, when a file of that name is there, under the
// first free numbered name ("informe (1).pdf", "informe (2).pdf", ...). Each name is claimed
// by creating it exclusively before the file is moved onto the claim, so a file already
// there, or one that appears meanwhile, is never replaced. Returns the name used; on failure
// no claim is left behind.
[[nodiscard]] std::expected<std::string, std::string> move_to_free_name(const std::filesystem::path& file,
                                                                        const std::filesystem::path& folder,
                                                                        std::string_view name);

}  // namespace ivro::shell::gtk
