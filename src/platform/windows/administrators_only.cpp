#include "platform/windows/administrators_only.hpp"

#include <aclapi.h>
#include <sddl.h>

namespace ivro::platform {
namespace {

// The rights that change a file or folder or what it holds (for a folder, the first two add
// files and subfolders), or its security.
constexpr ACCESS_MASK changing_rights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_WRITE_ATTRIBUTES |
                                        FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE |
                                        GENERIC_ALL | MAXIMUM_ALLOWED;

// The service that owns the system's own files.
constexpr const wchar_t* trusted_installer = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

bool is_administrator(PSID sid) {
  if (sid == nullptr || !IsValidSid(sid)) return false;
  if (IsWellKnownSid(sid, WinBuiltinAdministratorsSid) || IsWellKnownSid(sid, WinLocalSystemSid)) return true;
  PSID installer = nullptr;
  if (!ConvertStringSidToSidW(trusted_installer, &installer)) return false;
  const bool equal = EqualSid(sid, installer);
  LocalFree(installer);
  return equal;
}

}  // namespace

bool only_administrators_may_change(PSECURITY_DESCRIPTOR descriptor) {
  if (descriptor == nullptr || !IsValidSecurityDescriptor(descriptor)) return false;
  PSID owner = nullptr;
  BOOL defaulted = FALSE;
  if (!GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) || !is_administrator(owner)) return false;
  BOOL present = FALSE;
  PACL list = nullptr;
  if (!GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted) || !present || list == nullptr) return false;
  for (DWORD index = 0; index < list->AceCount; ++index) {
    void* entry = nullptr;
    if (!GetAce(list, index, &entry)) return false;
    const auto* header = static_cast<const ACE_HEADER*>(entry);
    // An entry only for what is created inside applies to this object not at all; a denial
    // only takes rights away.
    if ((header->AceFlags & INHERIT_ONLY_ACE) != 0 || header->AceType == ACCESS_DENIED_ACE_TYPE) continue;
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) return false;
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    if ((allowed->Mask & changing_rights) != 0 && !is_administrator(&allowed->SidStart)) return false;
  }
  return true;
}

bool only_administrators_may_change(const std::filesystem::path& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                            nullptr, nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  const bool result = only_administrators_may_change(descriptor);
  LocalFree(descriptor);
  return result;
}

}  // namespace ivro::platform
