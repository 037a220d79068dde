#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/assets/asset_table.hpp"
#include "core/identity/package_info.hpp"
#include "core/permissions/declared_permissions.hpp"

namespace ivro {

// A picture as rows of 8-bit RGBA pixels, top row first.
struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

// Everything fixed at build time that the shell needs before it can build the application.
// Built once at start on the context thread, then handed to the shell.
struct AppContext {
  PackageInfo package;
  // Empty until the executable hands over the table compiled into it.
  assets::AssetTable assets{std::span<const assets::AssetEntry>{}};
  permissions::PermissionTable permissions = permissions::declared_permission_table();
  std::optional<Image> default_icon;
};

}  // namespace ivro
