#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace ivro::shell::win32 {

// The folders of the program: the settings live under the roaming application data
// (FOLDERID_RoamingAppData), the web view's profile under the local one (FOLDERID_LocalAppData),
// and an administrator's preset settings for every user of the machine under the program data
// (FOLDERID_ProgramData).
enum class KnownFolder { roaming, local, program_data };

// The known folder joined with the application identifier. Nothing is created. Fails with
// "unknown path" when the system reports no such folder.
[[nodiscard]] std::expected<std::filesystem::path, std::string> app_folder(KnownFolder folder);

}  // namespace ivro::shell::win32
