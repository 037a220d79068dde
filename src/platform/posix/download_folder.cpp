#include <glib.h>

#include "platform/download_files.hpp"

namespace ivro::platform {

// GLib reads user-dirs.dirs (the desktop's named folders) the way every desktop program does,
// and takes the home folder from HOME.
std::expected<UserDownloadFolders, std::error_code> user_download_folders() {
  UserDownloadFolders folders{.named = std::nullopt, .home = std::filesystem::path(g_get_home_dir())};
  if (const char* named = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); named != nullptr) {
    folders.named.emplace(named);
  }
  return folders;
}

}  // namespace ivro::platform
