/*
 * Checks the document shown when a page could not be loaded, and the helpers around it. A small
 * fixed page with a slot stands in for the real one; failure_document puts the failure into it as
 * JSON, and slot_text reads that JSON back, so the tests compare what the page's script would
 * receive and not raw text. The remaining tests cover where the retry button leads, how tokens
 * look, and how a message is matched to the page by the token at its start. The helpers take plain
 * values, so the tests need no window and no server.
 */
#include "shell/load_failure.hpp"

#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ivro::shell {
namespace {

using nlohmann::json;

// Head and tail are kept apart so that tests can check that the text on both sides of the slot
// comes through unchanged, and can build pages that lack the slot.
const std::string page_head = "<!doctype html><html><head>";
const std::string page_tail = "<script type=\"module\">start()</script></head><body></body></html>";
// Must stay below the two parts it joins: globals of one file are initialized in the order they
// are written.
const std::string page = page_head + std::string(failure_slot) + page_tail;

// Leaves all fields but these three empty, so a test sets just what it is about. Designated
// initializers must follow the order in which LoadFailure declares its fields.
LoadFailure failure(FailureKind kind, std::string address = {}, std::string retry = {}) {
  return {.kind = kind,
          .address = std::move(address),
          .retry = std::move(retry),
          .plain_http = {},
          .host = {},
          .problems = {},
          .token = {}};
}

// The data element's text as the page's script reads it.
json slot_text(const std::string& document) {
  // Reading ends at the first closing tag, as in a browser. An address that put a raw closing tag
  // into the data would cut the JSON short, and parse would throw and fail the test.
  const std::string open = R"(<script id="failure" type="application/json">)";
  const std::size_t start = document.find(open) + open.size();
  return json::parse(document.substr(start, document.find("</script>", start) - start));
}

TEST(LoadFailure, TheDocumentIsThePageWithTheFailureInItsSlot) {
  LoadFailure plain = failure(FailureKind::plain_http, "https://127.0.0.1:4873/inicio", "https://127.0.0.1:4873");
  plain.plain_http = "http://127.0.0.1:4873";
  plain.token = "0123456789abcdef0123456789abcdef";
  const auto document = failure_document(page, plain);
  ASSERT_TRUE(document.has_value()) << document.error();
  // The brace right after the tag, and the one right before the closing tag below, show that the
  // JSON object fills the element with nothing around it.
  EXPECT_TRUE(document->starts_with(page_head + R"(<script id="failure" type="application/json">{)"));
  EXPECT_TRUE(document->ends_with("}</script>" + page_tail));
  // The whole object is compared, so a missing, renamed or extra key fails too. Fields without a
  // value are still sent, as an empty string or an empty array. The parentheses around json keep
  // the macro from splitting its arguments at the commas inside the braces.
  EXPECT_EQ(slot_text(*document), (json{{"kind", "plain-http"},
                                        {"address", "https://127.0.0.1:4873/inicio"},
                                        {"retry", "https://127.0.0.1:4873"},
                                        {"plainHttp", "http://127.0.0.1:4873"},
                                        {"host", ""},
                                        {"problems", json::array()},
                                        {"token", "0123456789abcdef0123456789abcdef"}}));
}

TEST(LoadFailure, EachKindAndCertificateProblemHasItsName) {
  const std::pair<FailureKind, const char*> kinds[] = {{FailureKind::no_connection, "no-connection"},
                                                       {FailureKind::server_not_found, "not-found"},
                                                       {FailureKind::bad_certificate, "certificate"},
                                                       {FailureKind::page_stopped, "stopped"},
                                                       {FailureKind::plain_http, "plain-http"}};
  // These names are what the page's script receives as the kind, so a change here has to be
  // matched in the page.
  for (const auto& [kind, name] : kinds) {
    EXPECT_EQ(slot_text(*failure_document(page, failure(kind)))["kind"], name);
  }
  LoadFailure certificate = failure(FailureKind::bad_certificate);
  certificate.host = "ivro.example";
  // The problems are expected in the order given here, since JSON arrays compare element by
  // element.
  certificate.problems = {CertificateProblem::unknown_authority, CertificateProblem::wrong_host,
                          CertificateProblem::not_yet_valid,     CertificateProblem::expired,
                          CertificateProblem::revoked,           CertificateProblem::insecure,
                          CertificateProblem::unverifiable};
  const auto document = failure_document(page, certificate);
  EXPECT_EQ(slot_text(*document)["host"], "ivro.example");
  EXPECT_EQ(slot_text(*document)["problems"], (json{"unknown-authority", "wrong-host", "not-yet-valid", "expired",
                                                    "revoked", "insecure", "unverifiable"}));
}

// An address is whatever a page navigated to: nothing in it may end the element, open a
// comment or become markup, and it reads back exactly.
TEST(LoadFailure, NoAddressCanLeaveTheSlot) {
  const std::string addresses[] = {
      "http://x.example/</script><script>alert(1)</script>",
      "http://x.example/<!--<script>",
      "http://x.example/</SCRIPT >\"'&\\\n\u2028",
      "http://x.example/ñandú/日本",
  };
  for (const std::string& address : addresses) {
    const auto document = failure_document(page, failure(FailureKind::no_connection, address));
    ASSERT_TRUE(document.has_value());
    // Cuts off the known head and tail by length, which leaves the script element alone, from its
    // opening tag to its closing one.
    const std::string inside =
        document->substr(page_head.size(), document->size() - page_head.size() - page_tail.size());
    // One element, whose only "<" are those of its own tags.
    EXPECT_EQ(inside.find('<', 1), inside.rfind("</script>")) << address;
    // Escaping must also be undone by a JSON parser: quotes, backslash, line feed, U+2028 and
    // letters outside ASCII come back as they went in.
    EXPECT_EQ(slot_text(*document)["address"], address) << address;
  }
}

TEST(LoadFailure, BytesThatAreNotUtf8AreReplacedNotRefused) {
  // Neither 0xFF nor 0xFE can occur in UTF-8, and each becomes its own U+FFFD, the bytes EF BF BD.
  // By default nlohmann's dump throws on such bytes, so the replacement has to be asked for when
  // the JSON is written.
  const auto document = failure_document(page, failure(FailureKind::no_connection, "http://x.example/\xff\xfe"));
  ASSERT_TRUE(document.has_value());
  EXPECT_EQ(slot_text(*document)["address"], "http://x.example/\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(LoadFailure, APageWithoutTheSlotIsRefused) {
  // The third page has an element with the right id but without the type attribute. That does not
  // count as the slot, so the exact text is required and not just something similar.
  for (const std::string& without :
       {std::string(), page_head + page_tail, page_head + R"(<script id="failure"></script>)" + page_tail}) {
    EXPECT_FALSE(failure_document(without, failure(FailureKind::no_connection)).has_value()) << without;
  }
}

// The failed address is kept when its scheme, host and port are the server's; the path does not
// matter, so /otra is kept although the server is stored as /app.
TEST(LoadFailure, ReintentarGoesBackToTheServersPageThatFailedElseToTheServer) {
  const std::string server = "https://ivro.example/app";
  const std::pair<std::string, std::string> cases[] = {
      // Where the user was on the server, query and all.
      {"https://ivro.example/app/pedidos?id=7#linea", "https://ivro.example/app/pedidos?id=7#linea"},
      {"https://ivro.example/otra", "https://ivro.example/otra"},
      {"https://ivro.example/", "https://ivro.example/"},
      // Another origin: a sign-in page, the same host on another port or scheme.
      {"https://sso.example/login", server},
      {"https://ivro.example:8443/app", server},
      {"http://ivro.example/app", server},
      // Of the server's origin, but no web address to load again.
      {"blob:https://ivro.example/0c1d2e3f", server},
      {"about:blank", server},
      {"", server},
  };
  for (const auto& [failed, retry] : cases) EXPECT_EQ(retry_address(failed, server), retry) << failed;
  // A stored server that cannot be read as an address has no origin to compare with, and comes
  // back as it is.
  EXPECT_EQ(retry_address("https://ivro.example/x", "no es una dirección"), "no es una dirección");
}

TEST(LoadFailure, EachPageGetsATokenOfItsOwn) {
  std::set<std::string> tokens;
  for (int shown = 0; shown < 64; ++shown) {
    const std::string token = new_failure_token();
    // 32 lowercase hexadecimal digits, the same form as the fixed tokens in the other tests. The
    // set drops duplicates, so its final size of 64 shows that no token came twice.
    EXPECT_EQ(token.size(), 32U);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
    tokens.insert(token);
  }
  EXPECT_EQ(tokens.size(), 64U);
}

TEST(LoadFailure, OnlyAMessageThatStartsWithThePagesTokenIsTheFailurePages) {
  const std::string token = "0123456789abcdef0123456789abcdef";
  const std::string call = R"({"command":"open_settings","args":{}})";
  EXPECT_EQ(failure_page_call(token + call, token), call);
  // A token with nothing after it is still the page's message, with an empty call. That differs
  // from the nullopt given for a message that does not match.
  EXPECT_EQ(failure_page_call(token, token), "");
  // In turn: no token, a token whose last digit differs, one without its first digit, one after a
  // space, and an empty message. The match has to be exact and at the very start. The empty token
  // below needs a rule of its own, because any text starts with an empty string.
  for (const std::string& message :
       {call, "0123456789abcdef0123456789abcdee" + call, token.substr(1) + call, " " + token + call, std::string()}) {
    EXPECT_FALSE(failure_page_call(message, token).has_value()) << message;
  }
  // A page shown without a token speaks for nobody.
  EXPECT_FALSE(failure_page_call(call, "").has_value());
}

}  // namespace
}  // namespace ivro::shell
