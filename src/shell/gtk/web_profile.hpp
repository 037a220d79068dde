#pragma once

#include <expected>
#include <string>

#include <webkit2/webkit2.h>

#include "core/assets/asset_table.hpp"
#include "shell/gtk/gobject_ptr.hpp"

namespace ivro::shell::gtk {

// The one web context of all windows: its storage and cache live in the program's own data
// and cache folders, cookies persist there (so a login survives restarts), and the program's
// own origin is answered from the asset table, which must outlive the context.
[[nodiscard]] std::expected<GObjectPtr<WebKitWebContext>, std::string> create_web_profile(
    const assets::AssetTable& assets);

}  // namespace ivro::shell::gtk
