#pragma once

#include <string>
#include <string_view>

namespace ivro::url::detail {

// UTF-8 decode (with replacement) and re-encode: the bytes with every ill-formed subsequence
// replaced by U+FFFD, as the Encoding Standard's UTF-8 decoder does. The URL parser works on
// scalar value strings; this turns any byte string into the UTF-8 form of one.
[[nodiscard]] std::string to_well_formed_utf8(std::string_view bytes);

[[nodiscard]] bool is_ascii(std::string_view text);

}  // namespace ivro::url::detail
