#pragma once

#include <windows.h>

#include <cstddef>
#include <expected>
#include <system_error>
#include <vector>

namespace ivro::platform {

// The TOKEN_USER of `process` (a handle with at least PROCESS_QUERY_LIMITED_INFORMATION), which
// names the SID of the user it runs as.
[[nodiscard]] std::expected<std::vector<std::byte>, std::error_code> process_user(HANDLE process);

// The SID inside a TOKEN_USER that process_user answered; it lives as long as that buffer.
[[nodiscard]] inline PSID user_sid(std::vector<std::byte>& token_user) {
  return reinterpret_cast<TOKEN_USER*>(token_user.data())->User.Sid;
}

}  // namespace ivro::platform
