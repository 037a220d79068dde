#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ivro::platform {

// A text value that the machine's policy sets for every user, or nothing: on Windows the REG_SZ
// value `name` of HKEY_LOCAL_MACHINE\<key> in the 64-bit registry, which only administrators and
// group policy write, as UTF-8 and at most `limit` bytes (a longer value counts as none). Linux
// keeps no such store; its administrators preset through the system configuration folders.
[[nodiscard]] std::optional<std::string> machine_policy_text(std::string_view key, std::string_view name,
                                                             std::size_t limit);

}  // namespace ivro::platform
