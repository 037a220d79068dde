/*
 * Answers every lookup with no value, so callers on POSIX find no machine policy.
 */
#include "platform/machine_policy.hpp"

namespace ivro::platform {

std::optional<std::string> machine_policy_text(std::string_view /*key*/, std::string_view /*name*/,
                                               std::size_t /*limit*/) {
  return std::nullopt;
}

}  // namespace ivro::platform
