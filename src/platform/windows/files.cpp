#include "platform/files.hpp"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/temporary_name.hpp"
#include "platform/utf8_path.hpp"
#include "platform/windows/handle.hpp"

// The per-user folders under the user's profile carry an access list that gives the user
// alone (and the system and administrators) access, and what is created in them inherits it;
// "the user's alone" therefore asks nothing more of these calls than to create in place.

namespace ivro::platform {
namespace {

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A regular file: on disk, neither a folder nor a link (reparse point) of any kind.
bool is_regular(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileType(file) != FILE_TYPE_DISK || GetFileInformationByHandle(file, &information) == 0) return false;
  return (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

bool is_folder(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Creates `folder` after its missing parents.
std::expected<void, std::error_code> create_folder_chain(const std::filesystem::path& folder) {
  if (CreateDirectoryW(folder.c_str(), nullptr) != 0) return {};
  const DWORD code = GetLastError();
  if (code == ERROR_ALREADY_EXISTS) {
    if (is_folder(folder)) return {};
    return std::unexpected(std::error_code(static_cast<int>(code), std::system_category()));
  }
  if (code != ERROR_PATH_NOT_FOUND)
    return std::unexpected(std::error_code(static_cast<int>(code), std::system_category()));
  const std::filesystem::path parent = folder.parent_path();
  if (parent.empty() || parent == folder) {
    return std::unexpected(std::error_code(static_cast<int>(code), std::system_category()));
  }
  if (auto made = create_folder_chain(parent); !made) return made;
  if (CreateDirectoryW(folder.c_str(), nullptr) != 0 || (GetLastError() == ERROR_ALREADY_EXISTS && is_folder(folder))) {
    return {};
  }
  return std::unexpected(last_error());
}

// A save cut short (the process killed, the power gone) leaves its temporary file behind.
// A running save holds its temporary file open without letting anyone delete it, so a file of
// that name that can be deleted belongs to no running save, and the next save removes it.
void remove_abandoned_temporaries(const std::filesystem::path& target) {
  const std::string prefix = temporary_prefix(target);
  std::error_code error;
  for (std::filesystem::directory_iterator entry(target.parent_path(), error), end; !error && entry != end;
       entry.increment(error)) {
    if (!is_temporary_name(utf8_from_path(entry->path().filename()), prefix)) continue;
    // Links and folders of that name are not the program's.
    const DWORD attributes = GetFileAttributesW(entry->path().c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      continue;
    }
    DeleteFileW(entry->path().c_str());
  }
}

struct TemporaryFile {
  std::filesystem::path path;
  FileHandle file;
};

// A new file beside the target, under a name no other save (of this or another process) uses.
std::expected<TemporaryFile, std::error_code> create_temporary_beside(const std::filesystem::path& target,
                                                                      unsigned& number) {
  const std::string stem = temporary_prefix(target) + std::to_string(GetCurrentProcessId()) + ".";
  constexpr unsigned attempts = 100;
  for (; number < attempts; ++number) {
    auto path = target.parent_path() / path_from_utf8(stem + std::to_string(number) + ".tmp");
    // No FILE_SHARE_DELETE: while it is open, no sweep can take it for a leftover.
    FileHandle file = owned_file(
        CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) return TemporaryFile{std::move(path), std::move(file)};
    if (GetLastError() != ERROR_FILE_EXISTS) return std::unexpected(last_error());
  }
  return std::unexpected(std::make_error_code(std::errc::file_exists));
}

std::expected<void, std::error_code> write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30U));
    DWORD written = 0;
    if (WriteFile(file, bytes.data(), chunk, &written, nullptr) == 0) return std::unexpected(last_error());
    bytes.remove_prefix(written);
  }
  return {};
}

}  // namespace

std::expected<void, std::error_code> make_private_folder(const std::filesystem::path& folder) {
  return create_folder_chain(folder);
}

std::expected<void, std::error_code> make_private_file(const std::filesystem::path& file) {
  const FileHandle opened = owned_file(CreateFileW(file.c_str(), GENERIC_READ, share_all, nullptr, OPEN_ALWAYS,
                                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!opened) return std::unexpected(last_error());
  if (!is_regular(opened.get())) return std::unexpected(std::make_error_code(std::errc::invalid_argument));
  return {};
}

std::optional<std::string> read_small_regular_file(const std::filesystem::path& file, std::size_t limit) {
  // Others may go on reading, writing and renaming it; a folder or a device is refused below.
  const FileHandle input = owned_file(
      CreateFileW(file.c_str(), GENERIC_READ, share_all, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!input) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileType(input.get()) != FILE_TYPE_DISK || GetFileInformationByHandle(input.get(), &information) == 0 ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  const std::uint64_t size = (std::uint64_t{information.nFileSizeHigh} << 32U) | information.nFileSizeLow;
  if (size > limit) return std::nullopt;
  // The size can change while reading; one byte past the limit is enough to tell.
  std::string content;
  std::array<char, 4096> buffer{};
  while (content.size() <= limit) {
    const auto wanted = static_cast<DWORD>(std::min(buffer.size(), limit + 1 - content.size()));
    DWORD count = 0;
    if (ReadFile(input.get(), buffer.data(), wanted, &count, nullptr) == 0) return std::nullopt;
    if (count == 0) return content;
    content.append(buffer.data(), count);
  }
  return std::nullopt;
}

std::expected<void, std::error_code> replace_file_atomically(const std::filesystem::path& target,
                                                             std::string_view bytes) {
  remove_abandoned_temporaries(target);
  unsigned number = 0;
  for (;;) {
    auto temporary = create_temporary_beside(target, number);
    if (!temporary) return std::unexpected(temporary.error());
    auto filled = write_all(temporary->file.get(), bytes);
    if (filled && FlushFileBuffers(temporary->file.get()) == 0) filled = std::unexpected(last_error());
    if (filled) filled = close_checked(temporary->file);
    if (!filled) {
      temporary->file.reset();
      DeleteFileW(temporary->path.c_str());
      return filled;
    }
    // Write-through: the call returns once the new name is on the disk.
    if (MoveFileExW(temporary->path.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
      return {};
    }
    const std::error_code moved = last_error();
    // Between closing and moving, a save sweeping at that very moment may have taken the file
    // for a leftover; this save then needs another one.
    if (moved.value() == ERROR_FILE_NOT_FOUND) {
      ++number;
      continue;
    }
    DeleteFileW(temporary->path.c_str());
    return std::unexpected(moved);
  }
}

}  // namespace ivro::platform
