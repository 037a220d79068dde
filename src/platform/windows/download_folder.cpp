/*
 * Asks the shell for the user's profile and Downloads folders, turning its allocated text into
 * paths. Without a profile the whole call fails; without a Downloads folder the result still
 * succeeds, with that member empty.
 */
#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include <memory>

#include "platform/download_files.hpp"

namespace ivro::platform {
namespace {

struct TaskMemoryRelease {
  void operator()(wchar_t* text) const { CoTaskMemFree(text); }
};

std::optional<std::filesystem::path> known_folder(const KNOWNFOLDERID& id) {
  wchar_t* raw = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &raw);
  // The caller frees the text whatever the result.
  const std::unique_ptr<wchar_t, TaskMemoryRelease> owned(raw);
  if (FAILED(result) || raw == nullptr || *raw == L'\0') return std::nullopt;
  // The path copies the text, which is freed as this function returns.
  return std::filesystem::path(raw);
}

}  // namespace

std::expected<UserDownloadFolders, std::error_code> user_download_folders() {
  auto profile = known_folder(FOLDERID_Profile);
  if (!profile) return std::unexpected(std::make_error_code(std::errc::no_such_file_or_directory));
  return UserDownloadFolders{.named = known_folder(FOLDERID_Downloads), .home = std::move(*profile)};
}

}  // namespace ivro::platform
