#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/assets/asset_table.hpp"
#include "embedded/page.hpp"

namespace ivro::assets {
namespace {

namespace fs = std::filesystem;

const fs::path dist_dir = IVRO_PAGE_DIR;  // where this build's page build wrote

std::vector<unsigned char> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file the page build wrote, by the key the program serves it under.
std::map<std::string, fs::path> page_files() {
  std::map<std::string, fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(dist_dir)) {
    if (entry.is_regular_file()) {
      files.emplace("/" + entry.path().lexically_relative(dist_dir).generic_string(), entry.path());
    }
  }
  return files;
}

std::string expected_type(const fs::path& file) {
  static const std::map<std::string, std::string> by_extension{{".html", "text/html"},
                                                               {".js", "text/javascript"},
                                                               {".css", "text/css"},
                                                               {".png", "image/png"},
                                                               {".woff2", "application/font-woff"}};
  const auto found = by_extension.find(file.extension().string());
  return found == by_extension.end() ? "(no type expected for " + file.string() + ")" : found->second;
}

std::string text_of(const std::vector<unsigned char>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(EmbeddedPage, HoldExactlyTheFilesOfThePageBuild) {
  std::set<std::string> keys;
  for (const AssetEntry& entry : embedded::page_assets()) {
    keys.emplace(entry.key);
  }
  std::set<std::string> file_keys;
  for (const auto& [key, path] : page_files()) {
    file_keys.insert(key);
  }
  EXPECT_EQ(keys, file_keys);
  EXPECT_EQ(keys.size(), embedded::page_assets().size()) << "keys must be unique";
}

TEST(EmbeddedPage, HoldThePageFilesTheDocumentAndStyleSheetName) {
  const std::set<std::string> named{"/index.html",
                                    "/failure.html",
                                    "/ivro-logo.png",
                                    "/fonts/inter-latin-normal.woff2",
                                    "/fonts/sora-latin-normal.woff2",
                                    "/fonts/archivo-latin-normal.woff2",
                                    "/fonts/instrumentserif-latin-italic.woff2"};
  std::size_t scripts = 0;
  std::size_t style_sheets = 0;
  std::set<std::string> keys;
  for (const AssetEntry& entry : embedded::page_assets()) {
    keys.emplace(entry.key);
    scripts += entry.key.starts_with("/assets/") && entry.key.ends_with(".js") ? 1U : 0U;
    style_sheets += entry.key.starts_with("/assets/") && entry.key.ends_with(".css") ? 1U : 0U;
  }
  for (const std::string& key : named) {
    EXPECT_TRUE(keys.contains(key)) << key;
  }
  EXPECT_EQ(scripts, 1U);
  EXPECT_EQ(style_sheets, 1U);
  EXPECT_EQ(keys.size(), named.size() + 2);
}

TEST(EmbeddedPage, ExpandToTheirFilesByteForByteWithTheirContentType) {
  const AssetTable table{embedded::page_assets()};
  for (const AssetEntry& entry : embedded::page_assets()) {
    const fs::path file = dist_dir / fs::path(std::string(entry.key.substr(1)));
    const std::vector<unsigned char> expected = read_file(file);
    ASSERT_FALSE(expected.empty()) << file;

    const AssetResponse response = table.resolve(entry.key);
    EXPECT_EQ(response.body, expected) << entry.key;
    EXPECT_EQ(response.content_type, expected_type(file)) << entry.key;
    EXPECT_EQ(table.lookup(entry.key), expected) << entry.key;
  }
}

// The hashed names change with every page edit; the document, the style sheet and the table
// must still agree on them, or the web view would get the page back instead of a file.
TEST(EmbeddedPage, ServeEveryPathTheDocumentAndStyleSheetReferTo) {
  const AssetTable table{embedded::page_assets()};
  const std::regex reference(R"re((?:src|href)="(/[^"]*)"|url\(["']?(/[^"')]*)["']?\))re");
  std::size_t checked = 0;
  for (const AssetEntry& entry : embedded::page_assets()) {
    if (!entry.key.ends_with(".html") && !entry.key.ends_with(".css")) {
      continue;
    }
    const std::string text = text_of(table.lookup(entry.key).value_or(std::vector<unsigned char>{}));
    for (std::sregex_iterator it(text.begin(), text.end(), reference), end; it != end; ++it) {
      const std::string path = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
      EXPECT_TRUE(table.lookup(path).has_value()) << entry.key << " refers to " << path;
      ++checked;
    }
  }
  // The script, the style sheet, the logo and the four fonts.
  EXPECT_GE(checked, 7U);
}

}  // namespace
}  // namespace ivro::assets
