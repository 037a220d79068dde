#include "shell/dialog_title.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ivro::shell {
namespace {

struct Case {
  std::string address;
  std::string title;
};

TEST(DialogTitle, APageSpeaksByItsHostAndAPortOfItsOwn) {
  const std::vector<Case> cases{
      {"http://127.0.0.1:1880/#flow/1", "127.0.0.1:1880 dice"},
      {"https://ivro.example.com/inicio?x=1", "ivro.example.com dice"},
      // The scheme's own port is no part of who speaks.
      {"https://ivro.example.com:443/", "ivro.example.com dice"},
      {"http://ivro.example.com:80/", "ivro.example.com dice"},
      {"http://ivro.example.com:443/", "ivro.example.com:443 dice"},
      // As the parser writes the host: lower case, IPv6 in brackets, other scripts as punycode,
      // so a look-alike name shows for what it is.
      {"HTTPS://IVRO.Example.COM/", "ivro.example.com dice"},
      {"http://[::1]:8080/", "[::1]:8080 dice"},
      {"https://bücher.example/", "xn--bcher-kva.example dice"},
      // A user name in the address cannot pass itself off as the speaker.
      {"https://Acerca de IVRO@ivro.example.com/", "ivro.example.com dice"},
      // No host: nothing loaded yet, a document of its own, or no address at all.
      {"about:blank", "Esta página dice"},
      {"data:text/html,<p>hola</p>", "Esta página dice"},
      {"", "Esta página dice"},
      {"not an address", "Esta página dice"},
  };
  for (const auto& [address, title] : cases) {
    EXPECT_EQ(speaker_title(address), title) << address;
  }
}

TEST(DialogTitle, NoPageSpeaksWithTheProgramsOwnTitle) {
  for (const char* address : {"http://127.0.0.1:1880/", "about:blank", "https://acerca-de-ivro.example/"}) {
    EXPECT_NE(speaker_title(address), program_message_title) << address;
  }
  EXPECT_EQ(program_message_title, "Acerca de IVRO");
}

}  // namespace
}  // namespace ivro::shell
