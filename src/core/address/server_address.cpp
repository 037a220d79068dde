#include "core/address/server_address.hpp"

#include <algorithm>

#include "core/text/white_space.hpp"
#include "core/url/url.hpp"
#include "ivro/identity.hpp"

namespace ivro {
namespace {

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char expected, char actual) {
           return (actual >= 'A' && actual <= 'Z' ? static_cast<char>(actual - 'A' + 'a') : actual) == expected;
         });
}

}  // namespace

std::expected<std::string, std::string> normalize_server_url(std::string_view typed) {
  const std::string_view trimmed = trim_white_space(typed);
  if (trimmed.empty()) return std::unexpected("Escribe la URL de tu IVRO.");

  // Anything else, another scheme or "//" included, is taken as the rest of an https address.
  std::string text(trimmed);
  if (!starts_with_ignoring_case(text, "http://") && !starts_with_ignoring_case(text, "https://")) {
    text.insert(0, "https://");
  }

  auto parsed = url::parse(text);
  if (!parsed) {
    return std::unexpected("La URL no es válida. Ejemplo: " + std::string(identity::example_server_url));
  }
  std::string path = parsed->pathname();
  path.erase(path.find_last_not_of('/') + 1);
  return parsed->origin() + path;
}

}  // namespace ivro
