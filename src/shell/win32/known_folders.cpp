/*
 * Maps the program's folder kinds to the identifiers of Windows, asks the system for the path and
 * appends the application identifier.
 */
#include "shell/win32/known_folders.hpp"

#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include <memory>
#include <utility>

#include "ivro/identity.hpp"
#include "platform/utf8_path.hpp"

namespace ivro::shell::win32 {
namespace {

struct TaskMemoryRelease {
  void operator()(wchar_t* text) const { CoTaskMemFree(text); }
};

const KNOWNFOLDERID& id_of(KnownFolder folder) {
  switch (folder) {
    case KnownFolder::roaming:
      return FOLDERID_RoamingAppData;
    case KnownFolder::local:
      return FOLDERID_LocalAppData;
    case KnownFolder::program_data:
      return FOLDERID_ProgramData;
  }
  // A new KnownFolder value needs a case above, since reaching this point is undefined behaviour.
  std::unreachable();
}

}  // namespace

std::expected<std::filesystem::path, std::string> app_folder(KnownFolder folder) {
  const KNOWNFOLDERID& id = id_of(folder);
  wchar_t* raw = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &raw);
  // The caller frees the text whatever the result.
  const std::unique_ptr<wchar_t, TaskMemoryRelease> owned(raw);
  // The null test comes before the text is read. An empty text is refused too, because joining it
  // would give a relative path that depends on the current directory.
  if (FAILED(result) || raw == nullptr || *raw == L'\0') return std::unexpected("unknown path");
  return std::filesystem::path(raw) / platform::path_from_utf8(identity::identifier);
}

}  // namespace ivro::shell::win32
