#include "core/assets/asset_path.hpp"

#include <algorithm>

#include "core/text/utf8.hpp"
#include "core/url/url.hpp"

namespace ivro::assets {

// Percent-decoding the request path the way the URL parser decodes a host (ill-formed UTF-8
// becomes U+FFFD), so both read escapes alike.
std::string request_name(std::string_view request_path) {
  if (request_path.ends_with('/')) {
    request_path.remove_suffix(1);
  }
  std::string path = utf8::to_well_formed(url::percent_decode(request_path));
  if (path.empty()) {
    return "index.html";
  }
  if (path.front() == '/') {
    path.erase(0, 1);
  }
  return path;
}

std::string asset_key(std::string_view name) {
  std::string key;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
    const std::string_view segment = name.substr(start, end - start);
    if (!segment.empty() && segment != ".") {
      key += '/';
      key += segment;
    }
    start = end + 1;
  }
  return key.empty() ? "/" : key;
}

}  // namespace ivro::assets
