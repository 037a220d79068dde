#pragma once

#include <optional>
#include <span>
#include <vector>

namespace ivro::assets {

// Decodes one complete Brotli stream in a single pass. Nothing when the stream is cut short,
// malformed, or followed by stray bytes: a damaged asset must never be served half-way.
[[nodiscard]] std::optional<std::vector<unsigned char>> expand_brotli(std::span<const unsigned char> stream);

}  // namespace ivro::assets
