#pragma once

#include <optional>
#include <span>
#include <vector>

namespace ivro::tools {

// One complete Brotli stream of the bytes at the strongest setting: the page is compressed
// once per build and expanded on every request, so only the stored size matters.
[[nodiscard]] std::optional<std::vector<unsigned char>> brotli_compress(std::span<const unsigned char> bytes);

}  // namespace ivro::tools
