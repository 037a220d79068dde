#pragma once

#include <string_view>

namespace ivro::permissions {

// Shell-style wildcard match of a whole text: '*' any run of characters, '?' one character,
// '[...]' one character of a set ('!' or '^' first negates, 'a-z' ranges), '\' takes the next
// character literally. A pattern without wildcards matches only itself. Characters are bytes;
// '/' is not special, so one pattern can cover labels and addresses alike.
[[nodiscard]] bool wildcard_match(std::string_view pattern, std::string_view text);

}  // namespace ivro::permissions
