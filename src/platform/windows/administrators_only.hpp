#pragma once

#include <windows.h>

#include <filesystem>

namespace ivro::platform {

// Whether only the machine's administrators can change what a security descriptor guards: its
// owner is Administrators, SYSTEM or TrustedInstaller, and its access list lets no one else
// write, append, delete, or change its permissions or owner. A descriptor without an access list
// lets everyone do everything; entries of kinds not known here count against it.
[[nodiscard]] bool only_administrators_may_change(PSECURITY_DESCRIPTOR descriptor);

// The same of a file or folder, as the system reports its descriptor; false when it cannot.
[[nodiscard]] bool only_administrators_may_change(const std::filesystem::path& path);

}  // namespace ivro::platform
