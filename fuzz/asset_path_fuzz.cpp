// The built-in page's request paths, as a page may ask for them, and the asset keys made of them.
#include <string>

#include "core/assets/asset_path.hpp"
#include "core/text/utf8.hpp"
#include "fuzz_input.hpp"

using ivro::fuzz::require;

namespace {

void require_key(std::string_view name) {
  const std::string key = ivro::assets::asset_key(name);
  require(key.starts_with('/'), "a key starts with a slash");
  require(!key.contains('\\'), "a key has no backslash");
  if (key != "/") {
    require(!key.ends_with('/') && !key.contains("//"), "a key has no empty segment");
    require(!key.contains("/./") && !key.ends_with("/."), "a key has no \".\" segment");
  }
  require(ivro::assets::asset_key(key) == key, "a key is its own key");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view path = ivro::fuzz::as_text(data, size);
  const std::string name = ivro::assets::request_name(path);
  require(ivro::utf8::is_valid(name), "a requested name is UTF-8");
  require_key(name);
  require_key(path);
  return 0;
}
