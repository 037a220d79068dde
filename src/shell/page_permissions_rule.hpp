#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace ivro::shell {

// What a page may ask the user for.
enum class PermissionKind { camera, microphone, camera_and_microphone, location, notifications };

enum class PermissionVerdict {
  // Granted without a question: notifications the user allowed earlier in the session.
  allow,
  // Refused without a question.
  refuse,
  // Put to the user.
  ask,
};

// The question put to the user, naming the server: "«host» quiere usar la cámara.",
// "«host» quiere mostrarte notificaciones."
[[nodiscard]] std::string permission_question(std::string_view host, PermissionKind kind);

// What one window remembers, for the rest of the session, of the user's answers to its pages'
// requests, and what it makes of the next request. Only the stored server's own origin may ask
// at all; any other origin (a frame of another site, a sign-in page the server sent the window
// to) is refused without a question, so that no one asks in the server's name. A request for
// notifications is put once; the answer stands for the session. Each request for the camera,
// the microphone or the location is put again, until the user has refused the same thing to the
// same origin three times: a page that asks again after every refusal would otherwise hold her
// in a round of questions.
class PermissionMemory {
 public:
  static constexpr int refusals_before_silence = 3;

  // `origin` is the origin of the page that asks (not of the window's address), `server_origin`
  // that of the stored server, both as the engine writes origins; empty when unknown.
  [[nodiscard]] PermissionVerdict verdict(PermissionKind kind, std::string_view origin,
                                          std::string_view server_origin) const;
  // The user's answer to a question put for `origin`. Closing the question without choosing
  // counts as a refusal.
  void answered(PermissionKind kind, std::string_view origin, bool allowed);

 private:
  std::map<std::pair<PermissionKind, std::string>, int, std::less<>> refusals_;
  std::map<std::string, bool, std::less<>> notifications_;
};

}  // namespace ivro::shell
