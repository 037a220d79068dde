/*
 * Compares the Spanish question built from a host name and a device with its complete text, once
 * for each of four device kinds, so that a changed article, accent or quotation mark fails the
 * test.
 */
#include "shell/gtk/permission_prompt.hpp"

#include <gtest/gtest.h>

namespace ivro::shell::gtk {
namespace {

TEST(PermissionQuestionTest, NamesTheServerAndWhatItWants) {
  const struct {
    Device device;
    const char* question;
  } cases[] = {
      {Device::camera, "«ivro.empresa.com» quiere usar la cámara."},
      {Device::microphone, "«ivro.empresa.com» quiere usar el micrófono."},
      {Device::camera_and_microphone, "«ivro.empresa.com» quiere usar la cámara y el micrófono."},
      {Device::location, "«ivro.empresa.com» quiere usar tu ubicación."},
  };
  for (const auto& test : cases) EXPECT_EQ(permission_question("ivro.empresa.com", test.device), test.question);
}

}  // namespace
}  // namespace ivro::shell::gtk
