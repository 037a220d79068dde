/*
 * Checks which callers the permission table lets use a facility command. The lookup runs on a
 * small hand-made table, where each caller must get back exactly the grants that match it. The
 * program's declared table is then held against facilities.json: the shell's built-in names must
 * equal the listed commands, and the granted names must equal the listed defaults. One grant for
 * the two page windows serves both parts.
 */
#include "core/permissions/permission_table.hpp"

#include <fstream>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/permissions/declared_permissions.hpp"
#include "shell/builtin_facilities.hpp"

namespace ivro::permissions {
namespace {

// Serves as an entry of the hand-made table and as the exact grant expected for each command of
// the declared table.
const GrantEntry page_windows{.windows = {"onboarding", "settings"}, .webviews = {}, .origin = LocalOrigin{}};

TEST(MatchingGrants, KeepsOnlyEntriesMatchingOriginAndWindowOrWebView) {
  const GrantEntry by_webview{.windows = {}, .webviews = {"panel-*"}, .origin = LocalOrigin{}};
  const GrantEntry remote{.windows = {"main"}, .webviews = {}, .origin = RemoteOrigin{"https://*.example.com/*"}};
  const PermissionTable table{{"window:title", {page_windows, by_webview, remote}}};

  struct Case {
    const char* name;
    Caller caller;
    std::vector<GrantEntry> expected;
  };
  // A caller is given as window label, web view label, whether the page is local, and its address
  // if known. "panel-2" is granted through the pattern "panel-*" although the window "other" is
  // listed nowhere.
  const Case cases[] = {
      {"local page window", {"settings", "settings", true, std::nullopt}, {page_windows}},
      {"local page in unlisted window", {"main", "main", true, std::nullopt}, {}},
      {"remote page in a granted window", {"onboarding", "onboarding", false, std::nullopt}, {}},
      {"web view pattern alone", {"other", "panel-2", true, std::nullopt}, {by_webview}},
      {"remote matching address", {"main", "main", false, "https://a.example.com/app"}, {remote}},
      {"remote other address", {"main", "main", false, "https://example.org/"}, {}},
      {"remote without address", {"main", "main", false, std::nullopt}, {}},
      {"local page never takes a remote grant", {"main", "main", true, "https://a.example.com/app"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(matching_grants(table, "window:title", c.caller), c.expected);
  }
  // A command without an entry in the table yields no grants, even for a window that is granted
  // others.
  EXPECT_TRUE(matching_grants(table, "window:close", {"settings", "settings", true, std::nullopt}).empty());
}

TEST(RefusalMessage, NamesTheCommand) {
  EXPECT_EQ(refusal_message("get_server"), "Command get_server not allowed by ACL");
}

// A missing or malformed file makes parse throw, which fails the calling test instead of giving it
// empty data.
nlohmann::json read_json(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in);
}

// The facility file is what the build resolves the declared sets from; the shell must
// implement exactly the commands it lists.
TEST(BuiltinFacilities, ImplementExactlyTheDeclaredFacilityCommands) {
  auto facilities = read_json(IVRO_SOURCE_DIR "/src/core/permissions/facilities.json");
  std::set<std::string> declared;
  for (const auto& [facility, sets] : facilities.items()) {
    // The full name joins facility and command, so "title" under "window" becomes "window:title".
    for (const auto& command : sets.at("commands")) declared.insert(facility + ":" + command.get<std::string>());
  }
  std::set<std::string> implemented;
  for (auto name : shell::builtin_command_names()) implemented.insert(std::string(name));
  EXPECT_EQ(implemented, declared);
}

TEST(DeclaredPermissionTable, GrantsEachDefaultFacilityCommandOnceToThePageWindowsOnly) {
  auto facilities = read_json(IVRO_SOURCE_DIR "/src/core/permissions/facilities.json");
  std::set<std::string> defaults;
  for (const auto& [facility, sets] : facilities.items()) {
    for (const auto& command : sets.at("default")) defaults.insert(facility + ":" + command.get<std::string>());
  }
  const auto table = declared_permission_table();
  std::set<std::string> granted;
  for (const auto& [command, entries] : table) {
    granted.insert(command);
    // Must stop the test on failure, since front() on an empty list is undefined.
    ASSERT_EQ(entries.size(), 1U) << command;
    EXPECT_EQ(entries.front(), page_windows) << command;
  }
  EXPECT_EQ(granted, defaults);
  // The equality above would still hold if facilities.json took close into its defaults; this line
  // would not.
  EXPECT_FALSE(table.contains("window:close"));
  // Program commands are kept out of this table; the permission matrix test shows local pages may
  // call them all the same.
  for (const auto* program_command : {"get_server", "save_server", "open_settings", "open_external"}) {
    EXPECT_FALSE(table.contains(program_command)) << program_command;
  }
}

}  // namespace
}  // namespace ivro::permissions
