#pragma once

#include <string>
#include <string_view>

namespace ivro::platform {

// Staging folders are named ".descarga-" and six random letters or digits: hidden, and told
// apart from the user's own folders by their pattern.
[[nodiscard]] std::string new_staging_name();

// How many new names a staging folder tries: enough that only a folder where nothing can be
// created runs out of them.
inline constexpr int staging_name_attempts = 100;

// Whether `name` follows that pattern, whichever run of the program made it.
[[nodiscard]] bool is_staging_name(std::string_view name);

}  // namespace ivro::platform
