#pragma once

#include "core/assets/asset_table.hpp"
#include "core/package_info.hpp"
#include "core/permissions/declared_permissions.hpp"

namespace ivro {

// Everything fixed at build time that the shell needs before it can build the application.
// Built once at start on the context thread, then handed to the shell.
struct AppContext {
  PackageInfo package;
  assets::AssetTable assets{assets::embedded_assets()};
  permissions::PermissionTable permissions = permissions::declared_permission_table();
};

}  // namespace ivro
