#include "shell/plain_http.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace ivro::shell {
namespace {

struct CandidateCase {
  std::string failed;
  std::string server;
  // The offered address and where it is asked; nothing when none may be offered.
  std::optional<std::string> address;
  std::string authority;
};

TEST(PlainHttp, TheServerIsOfferedOverHttpOnTheSameHostAndPort) {
  const CandidateCase cases[] = {
      // What typing 127.0.0.1:4873 stores.
      {"https://127.0.0.1:4873/", "https://127.0.0.1:4873", "http://127.0.0.1:4873", "127.0.0.1:4873"},
      // A page of the server, not only its root; the offer is the stored address, path and all.
      {"https://ivro.example:8443/app/panel?x=1", "https://ivro.example:8443/app", "http://ivro.example:8443/app",
       "ivro.example:8443"},
      // https's default port stays the one asked, and is written out once it is not the default.
      {"https://ivro.example/", "https://ivro.example", "http://ivro.example:443", "ivro.example:443"},
      // Port 80 over https becomes http's default.
      {"https://ivro.example:80/", "https://ivro.example:80", "http://ivro.example", "ivro.example:80"},
      {"https://[::1]:4873/", "https://[::1]:4873", "http://[::1]:4873", "[::1]:4873"},
      // The same origin however the engine wrote the failed address.
      {"https://IVRO.example:4873", "https://ivro.example:4873", "http://ivro.example:4873", "ivro.example:4873"},
      // Another origin is never the user's server.
      {"https://sso.example/login", "https://ivro.example", std::nullopt, ""},
      {"https://ivro.example:4874/", "https://ivro.example:4873", std::nullopt, ""},
      // An http server has nothing to fall back to.
      {"http://ivro.example/", "http://ivro.example", std::nullopt, ""},
      {"https://ivro.example/", "http://ivro.example", std::nullopt, ""},
      {"no es una dirección", "https://ivro.example", std::nullopt, ""},
      {"https://ivro.example/", "", std::nullopt, ""},
  };
  for (const auto& [failed, server, address, authority] : cases) {
    const auto candidate = plain_http_candidate(failed, server);
    ASSERT_EQ(candidate.has_value(), address.has_value()) << failed << " on " << server;
    if (!candidate) continue;
    EXPECT_EQ(candidate->address, *address) << failed;
    EXPECT_EQ(candidate->authority, authority) << failed;
  }
}

TEST(PlainHttp, TheQuestionAsksForNothingButAnAnswer) {
  EXPECT_EQ(plain_http_question("127.0.0.1:4873"),
            "HEAD / HTTP/1.1\r\nHost: 127.0.0.1:4873\r\nConnection: close\r\n\r\n");
}

TEST(PlainHttp, OnlyAnHttpStatusLineIsAnHttpAnswer) {
  for (const std::string answer : {"HTTP/1.1 400 Bad Request\r\n", "HTTP/1.0 200 OK", "HTTP/2 ", "HTTP/1"}) {
    EXPECT_TRUE(answers_plain_http(answer)) << answer;
  }
  // A TLS alert, another protocol's greeting, a cut answer, nothing.
  for (const std::string& answer :
       {std::string("\x15\x03\x03\x00\x02\x02\x46", 7), std::string("SSH-2.0-OpenSSH"), std::string("HTTP/"),
        std::string("HTTP/x.1 200"), std::string("http/1.1 200"), std::string()}) {
    EXPECT_FALSE(answers_plain_http(answer)) << answer;
  }
}

}  // namespace
}  // namespace ivro::shell
