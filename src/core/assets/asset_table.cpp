/*
 * Answers page requests from the table: resolve tries keys from the most specific to the page
 * itself, lookup finds one by linear search and expands it, and the type is judged from the
 * expanded bytes and the key that matched.
 */
#include "core/assets/asset_table.hpp"

#include <algorithm>
#include <array>

#include "core/assets/asset_path.hpp"
#include "core/assets/brotli_expand.hpp"
#include "core/assets/content_type.hpp"

namespace ivro::assets {
namespace {

constexpr std::string_view page_key = "/index.html";

}  // namespace

std::optional<std::vector<unsigned char>> AssetTable::lookup(std::string_view key) const {
  const auto entry = std::ranges::find(entries_, key, &AssetEntry::key);
  if (entry == entries_.end()) {
    return std::nullopt;
  }
  return expand_brotli(entry->data);
}

AssetResponse AssetTable::resolve(std::string_view request_path) const {
  const std::string name = request_name(request_path);
  const std::array<std::string, 4> candidates{asset_key(name), asset_key(name + ".html"),
                                              asset_key(name + "/index.html"), std::string{page_key}};
  // A stream that fails to expand counts as a miss, so a damaged entry falls through to the next
  // candidate.
  for (const std::string& key : candidates) {
    if (auto body = lookup(key)) {
      // Sniffing needs the bytes, so it comes before the move.
      std::string content_type = content_type_of(*body, key);
      return {.body = std::move(*body), .content_type = std::move(content_type)};
    }
  }
  // Only a build without a readable page gets here; the web view then shows an empty page.
  return {.body = {}, .content_type = "text/html"};
}

}  // namespace ivro::assets
