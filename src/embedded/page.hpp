#pragma once

#include <span>

#include "core/assets/asset_table.hpp"

namespace ivro::embedded {

// The built-in page's files, compressed into this executable by the build: the entries of the
// program's asset table.
[[nodiscard]] std::span<const assets::AssetEntry> page_assets();

}  // namespace ivro::embedded
