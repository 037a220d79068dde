#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace ivro {

// Turns an address as typed into the normalised server address (origin + path without
// trailing "/"), or the Spanish message that tells the user what is wrong.
[[nodiscard]] std::expected<std::string, std::string> normalize_server_url(std::string_view typed);

}  // namespace ivro
