/*
 * Looks up one string in the JSON file at IVRO_MANIFEST_FILE, opening it anew on every call and
 * returning each failure as a message.
 */
#include "support/manifest.hpp"

#include <nlohmann/json.hpp>

#include "support/text_file.hpp"

namespace ivro::testing {

std::expected<std::string, std::string> manifest_text(std::string_view key) {
  const std::string file = IVRO_MANIFEST_FILE;
  const auto text = read_text_file(file);
  if (!text) return std::unexpected(text.error());
  // With exceptions turned off, a syntax error gives a discarded value instead of a throw.
  const auto manifest = nlohmann::json::parse(*text, nullptr, false);
  if (manifest.is_discarded()) return std::unexpected(file + " is not valid JSON");
  // find also returns end() when the manifest is valid JSON but not an object.
  const auto entry = manifest.find(key);
  if (entry == manifest.end() || !entry->is_string()) {
    return std::unexpected(file + " has no text entry \"" + std::string(key) + "\"");
  }
  return entry->get<std::string>();
}

}  // namespace ivro::testing
