#pragma once

#include "core/permissions/permission_table.hpp"

namespace ivro::permissions {

// The table that manifest/permissions.json declares, with each granted set of the shell's
// facilities already resolved to its commands by the build.
[[nodiscard]] PermissionTable declared_permission_table();

}  // namespace ivro::permissions
