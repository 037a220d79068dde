/*
 * Checks when a page's request for a device or for notifications is put to the user, and in what
 * words. PermissionMemory is given each answer through answered, and its verdict for a later
 * request is to ask, allow or refuse. Requests from an origin other than the server's are refused
 * whatever was answered. Devices are asked about again until they have been refused often enough,
 * while one answer settles notifications.
 */
#include "shell/page_permissions_rule.hpp"

#include <gtest/gtest.h>

namespace ivro::shell {
namespace {

constexpr const char* server = "https://ivro.empresa.com";
// Notifications are left out because their answer is remembered in another way; the tests check
// them separately.
constexpr PermissionKind devices[] = {PermissionKind::camera, PermissionKind::microphone,
                                      PermissionKind::camera_and_microphone, PermissionKind::location};

// The question is given the host alone, without scheme or port. Camera and microphone together
// make one question, not two.
TEST(PermissionQuestion, NamesTheServerAndWhatItWants) {
  const struct {
    PermissionKind kind;
    const char* question;
  } cases[] = {
      {PermissionKind::camera, "«ivro.empresa.com» quiere usar la cámara."},
      {PermissionKind::microphone, "«ivro.empresa.com» quiere usar el micrófono."},
      {PermissionKind::camera_and_microphone, "«ivro.empresa.com» quiere usar la cámara y el micrófono."},
      {PermissionKind::location, "«ivro.empresa.com» quiere usar tu ubicación."},
      {PermissionKind::notifications, "«ivro.empresa.com» quiere mostrarte notificaciones."},
  };
  for (const auto& test : cases) EXPECT_EQ(permission_question("ivro.empresa.com", test.kind), test.question);
}

// No one but the stored server asks in its name: not a frame of another site, not a page the
// server sent the window to, not a page whose origin is unknown.
TEST(PermissionMemory, OnlyTheServersOwnOriginIsAsked) {
  // The origin has to match in scheme, host and port: http in place of https, or port 8443, is
  // already another origin. Two empty texts are equal but still refused, since an unknown origin
  // must not pass for a server that is not set.
  const struct {
    const char* origin;
    const char* server;
    PermissionVerdict verdict;
  } cases[] = {
      {server, server, PermissionVerdict::ask},
      {"https://maps.example", server, PermissionVerdict::refuse},
      {"http://ivro.empresa.com", server, PermissionVerdict::refuse},
      {"https://ivro.empresa.com:8443", server, PermissionVerdict::refuse},
      {"", server, PermissionVerdict::refuse},
      {"", "", PermissionVerdict::refuse},
      {server, "", PermissionVerdict::refuse},
  };
  // Being const, it shows that verdict records nothing; only answered changes what is remembered.
  const PermissionMemory memory;
  for (const auto& test : cases) {
    for (const PermissionKind kind : devices) {
      EXPECT_EQ(memory.verdict(kind, test.origin, test.server), test.verdict) << test.origin << " on " << test.server;
    }
    EXPECT_EQ(memory.verdict(PermissionKind::notifications, test.origin, test.server), test.verdict) << test.origin;
  }
}

// The third refusal of the same thing to the same origin is the last question about it; what
// was allowed is asked again, and other things and other origins keep their own count.
TEST(PermissionMemory, ThreeRefusalsOfOneKindEndItsQuestions) {
  constexpr const char* other_server = "https://otro.empresa.com";
  PermissionMemory memory;
  // A permission given once is not kept for devices: the next request is asked again, and the
  // refusals below still count in full.
  memory.answered(PermissionKind::location, server, true);
  EXPECT_EQ(memory.verdict(PermissionKind::location, server, server), PermissionVerdict::ask) << "allowed once";
  for (int refusal = 1; refusal <= PermissionMemory::refusals_before_silence; ++refusal) {
    // Checked before each refusal, so the question is still asked up to the last one that counts,
    // and refused right after it.
    EXPECT_EQ(memory.verdict(PermissionKind::location, server, server), PermissionVerdict::ask) << refusal;
    memory.answered(PermissionKind::location, server, false);
    // The same number of refusals goes to another kind on another server, to show below that
    // counts are kept by kind and origin together.
    memory.answered(PermissionKind::camera, other_server, false);
  }
  EXPECT_EQ(memory.verdict(PermissionKind::location, server, server), PermissionVerdict::refuse);
  // Silence is final for this memory: a later permission does not reset the count.
  memory.answered(PermissionKind::location, server, true);
  EXPECT_EQ(memory.verdict(PermissionKind::location, server, server), PermissionVerdict::refuse)
      << "an answer given elsewhere does not undo the silence";
  for (const PermissionKind kind :
       {PermissionKind::camera, PermissionKind::microphone, PermissionKind::camera_and_microphone}) {
    // Camera was silenced only for the other server, so here it is still asked, and so is the kind
    // that combines it with the microphone.
    EXPECT_EQ(memory.verdict(kind, server, server), PermissionVerdict::ask);
  }
  EXPECT_EQ(memory.verdict(PermissionKind::camera, other_server, other_server), PermissionVerdict::refuse);
  EXPECT_EQ(memory.verdict(PermissionKind::location, other_server, other_server), PermissionVerdict::ask);
}

// Notifications are asked about once; the answer, either way, stands for the session.
TEST(PermissionMemory, TheNotificationAnswerStandsForTheSession) {
  // Each answer gets its own memory, because the first one would already settle the question for
  // the second.
  for (const bool allowed : {true, false}) {
    PermissionMemory memory;
    EXPECT_EQ(memory.verdict(PermissionKind::notifications, server, server), PermissionVerdict::ask);
    memory.answered(PermissionKind::notifications, server, allowed);
    // One refusal is enough here, unlike with devices, and a permission is kept as allow and not
    // asked again.
    const PermissionVerdict expected = allowed ? PermissionVerdict::allow : PermissionVerdict::refuse;
    EXPECT_EQ(memory.verdict(PermissionKind::notifications, server, server), expected);
    // Permission given to the server does not extend to another site shown in its window.
    EXPECT_EQ(memory.verdict(PermissionKind::notifications, "https://maps.example", server), PermissionVerdict::refuse);
    EXPECT_EQ(memory.verdict(PermissionKind::location, server, server), PermissionVerdict::ask) << "its own question";
  }
}

}  // namespace
}  // namespace ivro::shell
