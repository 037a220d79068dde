#include "shell/win32/known_folders.hpp"

#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include <memory>

#include "ivro/identity.hpp"
#include "platform/utf8_path.hpp"

namespace ivro::shell::win32 {
namespace {

struct TaskMemoryRelease {
  void operator()(wchar_t* text) const { CoTaskMemFree(text); }
};

}  // namespace

std::expected<std::filesystem::path, std::string> app_folder(UserFolder folder) {
  const KNOWNFOLDERID& id = folder == UserFolder::roaming ? FOLDERID_RoamingAppData : FOLDERID_LocalAppData;
  wchar_t* raw = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &raw);
  // The caller frees the text whatever the result.
  const std::unique_ptr<wchar_t, TaskMemoryRelease> owned(raw);
  if (FAILED(result) || raw == nullptr || *raw == L'\0') return std::unexpected("unknown path");
  return std::filesystem::path(raw) / platform::path_from_utf8(identity::identifier);
}

}  // namespace ivro::shell::win32
