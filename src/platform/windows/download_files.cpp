#include "platform/download_files.hpp"

#include <windows.h>

#include <cstddef>
#include <vector>

#include "platform/staging_name.hpp"
#include "platform/utf8_path.hpp"
#include "platform/windows/handle.hpp"
#include "platform/windows/process_user.hpp"

namespace ivro::platform {
namespace {

// A running download holds its staging folder open without letting anyone delete it; its
// files inside can still be written, created, renamed and removed.
constexpr DWORD held_share = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD folder_flags = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;

std::error_code error_of(DWORD code) { return {static_cast<int>(code), std::system_category()}; }

// An access list that lets the user alone (by her SID) do everything with the folder and what
// is created in it.
std::expected<std::vector<std::byte>, std::error_code> user_only_list(PSID user) {
  const DWORD size = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(user);
  std::vector<std::byte> list(size);
  auto* acl = reinterpret_cast<PACL>(list.data());
  if (InitializeAcl(acl, size, ACL_REVISION) == 0 ||
      AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, FILE_ALL_ACCESS, user) ==
          0) {
    return std::unexpected(last_error());
  }
  return list;
}

bool is_plain_folder(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

}  // namespace

std::expected<StagingFolder, std::error_code> StagingFolder::create_in(const std::filesystem::path& folder) {
  // The download folder's own access list may let others in (a shared or redirected folder);
  // the staging folder's list is its own, inheriting nothing.
  auto user = process_user(GetCurrentProcess());
  if (!user) return std::unexpected(user.error());
  auto list = user_only_list(user_sid(*user));
  if (!list) return std::unexpected(list.error());
  SECURITY_DESCRIPTOR descriptor{};
  if (InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) == 0 ||
      SetSecurityDescriptorDacl(&descriptor, TRUE, reinterpret_cast<PACL>(list->data()), FALSE) == 0 ||
      SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED) == 0) {
    return std::unexpected(last_error());
  }
  SECURITY_ATTRIBUTES attributes{
      .nLength = sizeof(SECURITY_ATTRIBUTES), .lpSecurityDescriptor = &descriptor, .bInheritHandle = FALSE};

  for (int attempt = 0; attempt < staging_name_attempts; ++attempt) {
    std::filesystem::path path = folder / path_from_utf8(new_staging_name());
    if (CreateDirectoryW(path.c_str(), &attributes) == 0) {
      if (GetLastError() == ERROR_ALREADY_EXISTS) continue;
      return std::unexpected(last_error());
    }
    // A leading dot hides nothing on Windows.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
    FileHandle held = owned_file(
        CreateFileW(path.c_str(), FILE_LIST_DIRECTORY, held_share, nullptr, OPEN_EXISTING, folder_flags, nullptr));
    if (held) return StagingFolder(std::move(path), reinterpret_cast<std::intptr_t>(held.release()));
    // A sweep at that very moment took it for a leftover: another name, then.
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_SHARING_VIOLATION) continue;
    RemoveDirectoryW(path.c_str());
    return std::unexpected(error_of(code));
  }
  return std::unexpected(std::make_error_code(std::errc::file_exists));
}

void StagingFolder::remove() noexcept {
  if (path_.empty()) return;
  // Its own hold lets nobody delete it, this program neither.
  if (hold_ != no_hold) CloseHandle(reinterpret_cast<HANDLE>(hold_));
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  path_.clear();
  hold_ = no_hold;
}

void remove_abandoned_staging_folders(const std::filesystem::path& folder) {
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    if (!is_staging_name(utf8_from_path(entry->path().filename()))) continue;
    // Links and files of that name are not the program's.
    if (!is_plain_folder(GetFileAttributesW(entry->path().c_str()))) continue;
    // Opening it for deletion fails while a running download holds it.
    FileHandle taken =
        owned_file(CreateFileW(entry->path().c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, folder_flags, nullptr));
    if (!taken) continue;
    taken.reset();  // nothing was written through it
    std::error_code ignored;
    std::filesystem::remove_all(entry->path(), ignored);
  }
}

std::expected<NewName, std::error_code> move_to_new_name(const std::filesystem::path& file,
                                                         const std::filesystem::path& target) {
  // Without MOVEFILE_REPLACE_EXISTING the system itself refuses a name that is there, in the
  // same step as the move: no name needs claiming first. Write-through: the call returns once
  // the new name is on the disk.
  if (MoveFileExW(file.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0) return NewName::moved;
  const DWORD code = GetLastError();
  if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return NewName::taken;
  return std::unexpected(error_of(code));
}

}  // namespace ivro::platform
