/*
 * Checks which texts open_in_browser passes on to the shell and what it answers for the others. A
 * fake shell records the launches in place of the desktop, so each test compares both the returned
 * result and the recorded list. The error texts are compared whole, so a change of wording has to
 * be made here too.
 */
#include "app/browser.hpp"

#include <gtest/gtest.h>

#include "support/fake_shell.hpp"
#include "support/temp_dir.hpp"

namespace ivro {
namespace {

// The folder is declared first because the shell is built from its path; it is also destroyed
// last.
struct BrowserTest : ::testing::Test {
  testing::TempDir dir;
  testing::FakeShell app{dir.path()};
};

TEST_F(BrowserTest, HandsWebAddressesOverExactlyAsGiven) {
  const std::vector<std::string> addresses{
      "https://server.example",
      "http://192.168.1.20:8080/app",
      "HTTPS://Server.Example/a&b|c^d%25e;f$(g)`h`'i'\"j\" k<l>m",
  };
  for (const auto& address : addresses) ASSERT_TRUE(open_in_browser(app, address).has_value()) << address;
  // One comparison after the loop covers the order, the number and the exact text of the launches,
  // including upper-case letters and unescaped characters.
  EXPECT_EQ(app.launched(), addresses);
}

TEST_F(BrowserTest, RefusesTextsThatAreNotWebAddressesWithoutLaunching) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"", "No se pudo abrir el navegador: no es una dirección web válida."},
      {"calc.exe", "No se pudo abrir el navegador: no es una dirección web válida."},
      {"/usr/bin/xterm", "No se pudo abrir el navegador: no es una dirección web válida."},
      {"server.example", "No se pudo abrir el navegador: no es una dirección web válida."},
      {"https://", "No se pudo abrir el navegador: no es una dirección web válida."},
      {"file:///etc/passwd", "No se pudo abrir el navegador: solo se abren direcciones http o https."},
      {"javascript:alert(1)", "No se pudo abrir el navegador: solo se abren direcciones http o https."},
      {"ftp://server.example", "No se pudo abrir el navegador: solo se abren direcciones http o https."},
      {"mailto:someone@server.example", "No se pudo abrir el navegador: solo se abren direcciones http o https."},
  };
  for (const auto& c : cases) {
    auto opened = open_in_browser(app, c.text);
    ASSERT_FALSE(opened.has_value()) << c.text;
    EXPECT_EQ(opened.error(), c.message) << c.text;
  }
  EXPECT_TRUE(app.launched().empty());
}

TEST_F(BrowserTest, LaunchFailureCarriesTheSystemDescription) {
  app.fail_launch("Operation not supported");
  // The address is acceptable, so the error can only come from the launch itself; its description
  // follows the fixed opening words.
  auto opened = open_in_browser(app, "https://server.example");
  ASSERT_FALSE(opened.has_value());
  EXPECT_EQ(opened.error(), "No se pudo abrir el navegador: Operation not supported");
}

TEST_F(BrowserTest, OpeningTwiceLaunchesTwice) {
  ASSERT_TRUE(open_in_browser(app, "https://server.example/x").has_value());
  ASSERT_TRUE(open_in_browser(app, "https://server.example/x").has_value());
  EXPECT_EQ(app.launched().size(), 2U);
}

}  // namespace
}  // namespace ivro
