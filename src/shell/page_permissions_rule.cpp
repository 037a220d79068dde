/*
 * Words the permission question and decides whether it is put at all. verdict only reads the two
 * maps and answered only writes them, so an answer affects later requests only once it has been
 * reported through answered.
 */
#include "shell/page_permissions_rule.hpp"

namespace ivro::shell {
namespace {

std::string_view wanted(PermissionKind kind) {
  switch (kind) {
    case PermissionKind::camera:
      return "usar la cámara";
    case PermissionKind::microphone:
      return "usar el micrófono";
    case PermissionKind::camera_and_microphone:
      return "usar la cámara y el micrófono";
    case PermissionKind::location:
      return "usar tu ubicación";
    case PermissionKind::notifications:
      return "mostrarte notificaciones";
  }
  return "";
}

}  // namespace

std::string permission_question(std::string_view host, PermissionKind kind) {
  return "«" + std::string(host) + "» quiere " + std::string(wanted(kind)) + ".";
}

PermissionVerdict PermissionMemory::verdict(PermissionKind kind, std::string_view origin,
                                            std::string_view server_origin) const {
  // Two unknown origins would compare equal, so an empty one is refused before the comparison.
  if (origin.empty() || origin != server_origin) return PermissionVerdict::refuse;
  if (kind == PermissionKind::notifications) {
    const auto answer = notifications_.find(origin);
    if (answer == notifications_.end()) return PermissionVerdict::ask;
    return answer->second ? PermissionVerdict::allow : PermissionVerdict::refuse;
  }
  const auto refused = refusals_.find(std::pair(kind, std::string(origin)));
  if (refused != refusals_.end() && refused->second >= refusals_before_silence) return PermissionVerdict::refuse;
  return PermissionVerdict::ask;
}

void PermissionMemory::answered(PermissionKind kind, std::string_view origin, bool allowed) {
  if (kind == PermissionKind::notifications) {
    notifications_.insert_or_assign(std::string(origin), allowed);
    return;
  }
  // Counts are kept per kind, so refusing the camera does not count against camera and microphone
  // together. An allowed request leaves the count as it is: refuse, allow, refuse, refuse reaches
  // the limit of three.
  if (!allowed) ++refusals_[std::pair(kind, std::string(origin))];
}

}  // namespace ivro::shell
