#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace ivro::shell::win32 {

// The per-user folders of the program: the settings live under the roaming application data
// (FOLDERID_RoamingAppData), the web view's profile under the local one (FOLDERID_LocalAppData).
enum class UserFolder { roaming, local };

// The known folder joined with the application identifier. Nothing is created. Fails with
// "unknown path" when the system reports no such folder.
[[nodiscard]] std::expected<std::filesystem::path, std::string> app_folder(UserFolder folder);

}  // namespace ivro::shell::win32
