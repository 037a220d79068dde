#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ivro::assets {

// One file of the built-in page, stored as a complete Brotli stream under its path ("/index.html").
struct AssetEntry {
  std::string_view key;
  std::span<const unsigned char> data;
};

struct AssetResponse {
  std::vector<unsigned char> body;
  std::string content_type;
};

// The read-only table of the built-in page's files. Streams are expanded on every request,
// nothing is cached.
class AssetTable {
 public:
  explicit AssetTable(std::span<const AssetEntry> entries) : entries_(entries) {}

  // The expanded bytes of the entry with exactly this key, or nothing (also for a bad stream).
  [[nodiscard]] std::optional<std::vector<unsigned char>> lookup(std::string_view key) const;
  // Answers a request path of the app's own origin (without query or fragment); unknown
  // paths fall back to /index.html.
  [[nodiscard]] AssetResponse resolve(std::string_view request_path) const;

 private:
  std::span<const AssetEntry> entries_;
};

}  // namespace ivro::assets
