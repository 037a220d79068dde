#include "shell/load_failure.hpp"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ivro::shell {
namespace {

using nlohmann::json;

const std::string page_head = "<!doctype html><html><head>";
const std::string page_tail = "<script type=\"module\">start()</script></head><body></body></html>";
const std::string page = page_head + std::string(failure_slot) + page_tail;

LoadFailure failure(FailureKind kind, std::string address = {}, std::string server = {}) {
  return {.kind = kind, .address = std::move(address), .server = std::move(server), .host = {}, .problems = {}};
}

// The data element's text as the page's script reads it.
json slot_text(const std::string& document) {
  const std::string open = R"(<script id="failure" type="application/json">)";
  const std::size_t start = document.find(open) + open.size();
  return json::parse(document.substr(start, document.find("</script>", start) - start));
}

TEST(LoadFailure, TheDocumentIsThePageWithTheFailureInItsSlot) {
  const auto document = failure_document(
      page, failure(FailureKind::server_not_found, "http://servidor.invalid/inicio", "http://servidor.invalid"));
  ASSERT_TRUE(document.has_value()) << document.error();
  EXPECT_TRUE(document->starts_with(page_head + R"(<script id="failure" type="application/json">{)"));
  EXPECT_TRUE(document->ends_with("}</script>" + page_tail));
  EXPECT_EQ(slot_text(*document), (json{{"kind", "not-found"},
                                        {"address", "http://servidor.invalid/inicio"},
                                        {"server", "http://servidor.invalid"},
                                        {"host", ""},
                                        {"problems", json::array()}}));
}

TEST(LoadFailure, EachKindAndCertificateProblemHasItsName) {
  const std::pair<FailureKind, const char*> kinds[] = {{FailureKind::no_connection, "no-connection"},
                                                       {FailureKind::server_not_found, "not-found"},
                                                       {FailureKind::bad_certificate, "certificate"},
                                                       {FailureKind::page_stopped, "stopped"}};
  for (const auto& [kind, name] : kinds) {
    EXPECT_EQ(slot_text(*failure_document(page, failure(kind)))["kind"], name);
  }
  const auto document = failure_document(
      page, {.kind = FailureKind::bad_certificate,
             .address = {},
             .server = {},
             .host = "ivro.example",
             .problems = {CertificateProblem::unknown_authority, CertificateProblem::wrong_host,
                          CertificateProblem::not_yet_valid, CertificateProblem::expired, CertificateProblem::revoked,
                          CertificateProblem::insecure, CertificateProblem::unverifiable}});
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
    const std::string inside =
        document->substr(page_head.size(), document->size() - page_head.size() - page_tail.size());
    // One element, whose only "<" are those of its own tags.
    EXPECT_EQ(inside.find('<', 1), inside.rfind("</script>")) << address;
    EXPECT_EQ(slot_text(*document)["address"], address) << address;
  }
}

TEST(LoadFailure, BytesThatAreNotUtf8AreReplacedNotRefused) {
  const auto document = failure_document(page, failure(FailureKind::no_connection, "http://x.example/\xff\xfe"));
  ASSERT_TRUE(document.has_value());
  EXPECT_EQ(slot_text(*document)["address"], "http://x.example/\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(LoadFailure, APageWithoutTheSlotIsRefused) {
  for (const std::string& without :
       {std::string(), page_head + page_tail, page_head + R"(<script id="failure"></script>)" + page_tail}) {
    EXPECT_FALSE(failure_document(without, failure(FailureKind::no_connection)).has_value()) << without;
  }
}

}  // namespace
}  // namespace ivro::shell
