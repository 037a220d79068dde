/*
 * Reads the user of a process from its access token into a buffer sized by the system.
 */
#include "platform/windows/process_user.hpp"

#include "platform/windows/handle.hpp"

namespace ivro::platform {

std::expected<std::vector<std::byte>, std::error_code> process_user(HANDLE process) {
  HANDLE raw = nullptr;
  if (OpenProcessToken(process, TOKEN_QUERY, &raw) == 0) return std::unexpected(last_error());
  const FileHandle token(raw);
  DWORD size = 0;
  // Called without a buffer, this only reports the size needed, including the SID that the
  // structure points to within the same buffer.
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  std::vector<std::byte> user(size);
  if (size == 0 || GetTokenInformation(token.get(), TokenUser, user.data(), size, &size) == 0) {
    return std::unexpected(last_error());
  }
  return user;
}

}  // namespace ivro::platform
