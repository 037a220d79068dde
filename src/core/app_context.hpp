#pragma once

#include "core/package_info.hpp"
#include "core/permissions/declared_permissions.hpp"

namespace ivro {

// Everything fixed at build time that the shell needs before it can build the application.
// Built once at start on the context thread, then handed to the shell.
struct AppContext {
  PackageInfo package;
  permissions::PermissionTable permissions = permissions::declared_permission_table();
};

}  // namespace ivro
