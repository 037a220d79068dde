#pragma once

#include <string>
#include <string_view>

#include <webkit2/webkit2.h>

#include "core/assets/asset_table.hpp"

namespace ivro::shell::gtk {

// True exactly when the address belongs to the program's own origin. A missing address is not.
[[nodiscard]] bool is_app_uri(const char* uri) noexcept;

// Marks a web view, when it is created and for its whole life, as one that shows the program's
// own page. Only such web views are served the program's own origin; what they show at a given
// moment does not enter into it, since a load in progress moves their address before the page
// that asked has gone.
void mark_app_page_view(WebKitWebView* view);
[[nodiscard]] bool is_app_page_view(WebKitWebView* view) noexcept;

// Answers the context's requests for the program's own origin from the asset table, as a
// secure origin that may load module scripts, to marked web views only. The table must outlive
// the context.
void register_app_scheme(WebKitWebContext* context, const assets::AssetTable& assets);

}  // namespace ivro::shell::gtk
