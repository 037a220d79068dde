/*
 * Builds tables of Brotli streams in memory and checks how AssetTable finds and expands them.
 * FixtureTable owns the bytes and hands out tables over them; fixture() is the shared, read-only
 * set behind the request cases and the first two lookup tests, while the last two tests build
 * their own. lookup takes an exact key and returns nothing on a miss, whereas resolve tries
 * several candidates and falls back to "/index.html", so it has an answer for every request here.
 */
#include "core/assets/asset_table.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "tools/brotli_compress.hpp"

namespace ivro::assets {
namespace {

std::vector<unsigned char> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// A failed compression is recorded with EXPECT, since ASSERT only works in functions returning
// void; the caller then goes on with an empty stream.
std::vector<unsigned char> compress(const std::vector<unsigned char>& bytes) {
  auto stream = tools::brotli_compress(bytes);
  EXPECT_TRUE(stream.has_value());
  return stream.value_or(std::vector<unsigned char>{});
}

// Owns the keys and streams the entries point into; deques keep addresses stable.
class FixtureTable {
 public:
  void add_file(std::string key, const std::vector<unsigned char>& bytes) {
    add_stream(std::move(key), compress(bytes));
  }
  void add_stream(std::string key, std::vector<unsigned char> stream) {
    keys_.push_back(std::move(key));
    streams_.push_back(std::move(stream));
    // The key and stream must already be in their deques, because the entry refers to the stored
    // elements and not to the parameters. In a vector, growth would move short strings and leave
    // earlier keys dangling.
    entries_.push_back({.key = keys_.back(), .data = streams_.back()});
  }
  // This object must outlive the returned table, whose entries refer to bytes owned here.
  [[nodiscard]] AssetTable table() const { return AssetTable{entries_}; }

 private:
  std::deque<std::string> keys_;
  std::deque<std::vector<unsigned char>> streams_;
  std::vector<AssetEntry> entries_;
};

const std::string page = "<!doctype html>\n<html><head><title>IVRO</title></head><body></body></html>\n";
const std::string about_page = "<!DOCTYPE html><p>about</p>";
const std::string docs_page = "  \n<HTML lang=\"es\">docs</HTML>";
const std::string script = "import './x';\nconsole.log('ivro');\n";
const std::string style = "body { font-family: Inter; }\n";
const std::string logo = std::string("\x89PNG\r\n\x1a\n", 8) + "IHDR logo bytes";
const std::string font = "wOF2\x00\x01\x00\x00 inter font bytes";
const std::string backup_page = "<!doctype html><p>backup</p>";

// Half of a stream lacks its end, so expansion runs out of input.
std::vector<unsigned char> truncated(std::vector<unsigned char> stream) {
  stream.resize(stream.size() / 2);
  return stream;
}

// The stream itself stays complete; the extra byte checks that leftover input also counts as
// damage.
std::vector<unsigned char> with_trailing_byte(std::vector<unsigned char> stream) {
  stream.push_back(0x00);
  return stream;
}

// Built on first use and then shared by the tests, so a new entry must not match a request that
// another case expects to miss.
const FixtureTable& fixture() {
  static const FixtureTable table = [] {
    FixtureTable t;
    t.add_file("/index.html", bytes_of(page));
    t.add_file("/about.html", bytes_of(about_page));
    t.add_file("/docs/index.html", bytes_of(docs_page));
    t.add_file("/assets/index-C86ODFIn.js", bytes_of(script));
    t.add_file("/assets/index-SPMbhKs_.css", bytes_of(style));
    t.add_file("/ivro-logo.png", bytes_of(logo));
    t.add_file("/fonts/inter-latin-normal.woff2", bytes_of(font));
    // The ".." is literally part of this key, so a request has to spell it the same way.
    t.add_file("/up/../kept.js", bytes_of("kept"));
    t.add_file("/caf\xC3\xA9.css", bytes_of("cafe"));
    // These three bytes are U+FFFD in UTF-8, the character that the invalid "%FF" and "%C3" decode
    // to.
    t.add_file("/\xEF\xBF\xBD.css", bytes_of("replacement"));
    t.add_file("/100%zz.css", bytes_of("literal percent"));
    // Bytes win over the extension.
    t.add_file("/looks-like-page.js", bytes_of("<SCRIPT >x</SCRIPT>"));
    // A PNG signature under a ".css" name: the expected type is image/png.
    t.add_file("/picture.css", bytes_of(logo));
    t.add_file("/notes.txt", bytes_of("plain notes"));
    // Damaged streams: each has a sound next candidate, which must be served instead.
    t.add_stream("/broken", {0x1b, 0xff, 0xff, 0xff, 0x00, 0x42});
    // The second candidate for "/broken", tried after the damaged stream of that exact name.
    t.add_file("/broken.html", bytes_of(backup_page));
    t.add_stream("/cut", truncated(compress(bytes_of(std::string(4000, 'c') + style))));
    // The third candidate: "/cut" is damaged and "/cut.html" does not exist, so this case goes one
    // step further than "/broken".
    t.add_file("/cut/index.html", bytes_of(backup_page));
    // No "/padded.css.html" or "/padded.css/index.html" exists, so this request ends at the main
    // page.
    t.add_stream("/padded.css", with_trailing_byte(compress(bytes_of(style))));
    // Returning moves the deques at most, which leaves their elements in place; a copy would have
    // entries that still refer to the original's bytes.
    return t;
  }();
  return table;
}

struct ResolveCase {
  std::string_view request;
  std::string expected_body;
  std::string_view expected_type;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ResolveCase. Without it, a failure would show the struct as raw bytes.
void PrintTo(const ResolveCase& c, std::ostream* os) { *os << '"' << c.request << '"'; }

class ResolveTest : public testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveTest, AnswersWithTheExpectedFileAndType) {
  const ResolveCase& c = GetParam();
  const AssetResponse response = fixture().table().resolve(c.request);
  // Compared as text so that a mismatch prints readable content instead of a list of byte values.
  EXPECT_EQ(std::string(response.body.begin(), response.body.end()), c.expected_body);
  EXPECT_EQ(response.content_type, c.expected_type);
}

// "/docs" tries "/docs", "/docs.html" and then "/docs/index.html"; "/fonts" misses all three and
// gets the page. "/100%25zz.css" is decoded once, to "/100%zz.css", and not again. With no name
// generator the cases are numbered by position, so inserting one renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    RequestPaths, ResolveTest,
    testing::Values(
        // The root and the bare origin.
        ResolveCase{"/", page, "text/html"}, ResolveCase{"", page, "text/html"},
        ResolveCase{"/index.html", page, "text/html"},
        // Candidates: the name with ".html", then with "/index.html".
        ResolveCase{"/index", page, "text/html"}, ResolveCase{"/about", about_page, "text/html"},
        ResolveCase{"/about/", about_page, "text/html"}, ResolveCase{"/docs", docs_page, "text/html"},
        // The page's own files with the type from their bytes or extension.
        ResolveCase{"/assets/index-C86ODFIn.js", script, "text/javascript"},
        ResolveCase{"/assets/index-SPMbhKs_.css", style, "text/css"}, ResolveCase{"/ivro-logo.png", logo, "image/png"},
        ResolveCase{"/fonts/inter-latin-normal.woff2", font, "application/font-woff"},
        // Segment rules: empty and "." segments vanish, decoding happens before splitting,
        // the backslash separates too.
        ResolveCase{"/fonts//inter-latin-normal.woff2", font, "application/font-woff"},
        ResolveCase{"/fonts/./inter-latin-normal.woff2", font, "application/font-woff"},
        ResolveCase{"/fonts%2Finter-latin-normal.woff2", font, "application/font-woff"},
        ResolveCase{"/fonts%2finter-latin-normal.woff2", font, "application/font-woff"},
        ResolveCase{"/fonts\\inter-latin-normal.woff2", font, "application/font-woff"},
        ResolveCase{"//./fonts/inter-latin-normal.woff2/", font, "application/font-woff"},
        // ".." is kept as a segment, so it never reaches another file, only its own key.
        ResolveCase{"/fonts/../ivro-logo.png", page, "text/html"},
        ResolveCase{"/up/../kept.js", "kept", "text/javascript"},
        // Keys are case-sensitive; whatever falls back is the page as text/html.
        ResolveCase{"/IVRO-LOGO.PNG", page, "text/html"}, ResolveCase{"/missing.css", page, "text/html"},
        ResolveCase{"/fonts/", page, "text/html"}, ResolveCase{"/fonts", page, "text/html"},
        // Percent-decoding: UTF-8, invalid UTF-8 as U+FFFD, and "%" without two hex digits kept.
        ResolveCase{"/caf%C3%A9.css", "cafe", "text/css"}, ResolveCase{"/%FF.css", "replacement", "text/css"},
        ResolveCase{"/%C3.css", "replacement", "text/css"}, ResolveCase{"/100%zz.css", "literal percent", "text/css"},
        ResolveCase{"/100%25zz.css", "literal percent", "text/css"}, ResolveCase{"/index.html%", page, "text/html"},
        ResolveCase{"/%2", page, "text/html"},
        // Bytes before extension; unknown extensions are plain bytes.
        ResolveCase{"/looks-like-page.js", "<SCRIPT >x</SCRIPT>", "text/html"},
        ResolveCase{"/picture.css", logo, "image/png"},
        ResolveCase{"/notes.txt", "plain notes", "application/octet-stream"},
        // A stream that fails to expand counts as missing: the next candidate answers.
        ResolveCase{"/broken", backup_page, "text/html"}, ResolveCase{"/cut", backup_page, "text/html"},
        ResolveCase{"/padded.css", page, "text/html"}));

// lookup does none of the tidying that resolve does: a different case, an absent leading slash or
// an added trailing slash each miss.
TEST(AssetLookup, MatchesKeysExactly) {
  const AssetTable table = fixture().table();
  EXPECT_EQ(table.lookup("/ivro-logo.png"), bytes_of(logo));
  EXPECT_EQ(table.lookup("/IVRO-logo.png"), std::nullopt);
  EXPECT_EQ(table.lookup("ivro-logo.png"), std::nullopt);
  EXPECT_EQ(table.lookup("/ivro-logo.png/"), std::nullopt);
  EXPECT_EQ(table.lookup("/up/../kept.js"), bytes_of("kept"));
}

TEST(AssetLookup, TreatsDamagedStreamsAsMissing) {
  const AssetTable table = fixture().table();
  EXPECT_EQ(table.lookup("/broken"), std::nullopt);
  EXPECT_EQ(table.lookup("/cut"), std::nullopt);
  EXPECT_EQ(table.lookup("/padded.css"), std::nullopt);
}

TEST(AssetLookup, ExpandsStreamsFarLargerOrNoSmallerThanTheirStoredSize) {
  // The fixed seed gives the same noise on every run.
  std::mt19937 random{7};
  std::vector<unsigned char> noise(150'000);
  for (auto& byte : noise) {
    // Keeps the low eight bits. Such bytes hardly compress, so the stream is about as large as the
    // content.
    byte = static_cast<unsigned char>(random());
  }
  // The opposite extreme: a million equal bytes shrink to a tiny stream, so an output buffer sized
  // from the stream alone would be far too small.
  const std::vector<unsigned char> repetitive(1'000'000, 'a');
  FixtureTable table;
  table.add_file("/noise.bin", noise);
  table.add_file("/repetitive.txt", repetitive);
  table.add_file("/empty.css", {});
  EXPECT_EQ(table.table().lookup("/noise.bin"), noise);
  EXPECT_EQ(table.table().lookup("/repetitive.txt"), repetitive);
  // An empty file is present with no bytes, which must differ from the nullopt of a missing key.
  EXPECT_EQ(table.table().lookup("/empty.css"), std::vector<unsigned char>{});
}

TEST(AssetResolve, AnswersAnEmptyPageWhenTheDocumentItselfIsUnreadable) {
  FixtureTable table;
  table.add_stream("/index.html", truncated(compress(bytes_of(page))));
  table.add_file("/app.js", bytes_of(script));
  // "/missing" matches no candidate and falls back to "/index.html", whose stream is cut; what
  // remains is an empty body that is still typed as a page.
  const AssetResponse response = table.table().resolve("/missing");
  EXPECT_TRUE(response.body.empty());
  EXPECT_EQ(response.content_type, "text/html");
  // Damage to the page leaves the other entries of the same table readable.
  EXPECT_EQ(table.table().resolve("/app.js").body, bytes_of(script));
}

}  // namespace
}  // namespace ivro::assets
