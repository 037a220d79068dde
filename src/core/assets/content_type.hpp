#pragma once

#include <span>
#include <string>
#include <string_view>

namespace ivro::assets {

// What the bytes say first (PNG, WOFF2, an HTML document), then the extension of the key
// served (html, js, css); anything else is plain bytes.
[[nodiscard]] std::string content_type_of(std::span<const unsigned char> bytes, std::string_view key);

}  // namespace ivro::assets
