/*
 * Turns typed text into a server address in two steps: the first trims it and supplies a scheme,
 * the second parses that and keeps only origin and path. User name, query and fragment are dropped
 * by building the result from those two parts.
 */
#include "core/address/server_address.hpp"

#include "core/text/ascii_case.hpp"
#include "core/text/white_space.hpp"
#include "core/url/url.hpp"
#include "ivro/identity.hpp"

namespace ivro {

std::optional<std::string> server_url_parser_input(std::string_view typed) {
  const std::string_view trimmed = trim_white_space(typed);
  if (trimmed.empty()) return std::nullopt;
  // Anything else, another scheme or "//" included, is taken as the rest of an https address.
  std::string text(trimmed);
  if (!ascii::starts_with_ignoring_case(text, "http://") && !ascii::starts_with_ignoring_case(text, "https://")) {
    text.insert(0, "https://");
  }
  return text;
}

std::expected<std::string, std::string> normalize_server_url(std::string_view typed) {
  const std::optional<std::string> text = server_url_parser_input(typed);
  if (!text) return std::unexpected("Escribe la URL de tu IVRO.");

  auto parsed = url::parse(*text);
  if (!parsed) {
    return std::unexpected("La URL no es válida. Ejemplo: " + std::string(identity::example_server_url));
  }
  std::string path = parsed->pathname();
  path.erase(path.find_last_not_of('/') + 1);
  return parsed->origin() + path;
}

}  // namespace ivro
