#pragma once

#include <string>
#include <string_view>

namespace ivro::assets {

// The asset name a request path asks for: one trailing "/" dropped, percent-decoded (bytes
// that are not UTF-8 become U+FFFD), the leading "/" removed, and "index.html" for the root.
[[nodiscard]] std::string request_name(std::string_view request_path);

// The table key for a name: segments split at "/" and "\", empty and "." segments dropped,
// ".." kept as it is (keys are only compared, never walked), joined behind a "/".
[[nodiscard]] std::string asset_key(std::string_view name);

}  // namespace ivro::assets
