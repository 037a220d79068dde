/*
 * Pins down how the server address is stored, read back and chosen among its sources. Most tests
 * put bytes in the user's settings file or in preset folders, load through the fixture's app_ and
 * compare the address; the saving tests also compare the bytes left on disk. The order of
 * precedence is the user's file, then the machine policy, then the preset folders. The policy
 * suite calls the settings layer directly, with folder, presets and policy as arguments.
 */
#include "app/settings_store.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/settings/settings.hpp"
#include "core/settings/settings_json.hpp"
#include "settings_fixture.hpp"

namespace ivro {
namespace {

namespace fs = std::filesystem;
using testing::entries;
using testing::read_bytes;
using testing::SettingsStore;
using testing::write_bytes;

TEST_F(SettingsStore, FirstRunLeavesAnEmptyFolderBehind) {
  EXPECT_EQ(load_server_url(app_), std::nullopt);
  ASSERT_TRUE(fs::is_directory(folder()));
  EXPECT_TRUE(entries(folder()).empty());
}

TEST_F(SettingsStore, PathIsSettingsJsonInTheConfigurationFolder) {
  auto path = settings::settings_path(app_.config_dir());
  ASSERT_TRUE(path.has_value()) << path.error();
  EXPECT_EQ(*path, file());
}

TEST_F(SettingsStore, SavesTheExactBytesAndReadsThemBack) {
  const std::string address23 = "https://ivro.example.co";
  ASSERT_EQ(address23.size(), 23u);
  ASSERT_TRUE(store_server_url(app_, address23).has_value());
  EXPECT_EQ(read_bytes(file()), "{\n  \"server_url\": \"https://ivro.example.co\"\n}");
  // 2 bytes for the brace and line break, 17 up to the opening quote of the address, 23 for the
  // address and 3 for the closing quote, line break and brace make 45, so there is no final
  // newline and no \r.
  EXPECT_EQ(fs::file_size(file()), 45u);
  EXPECT_EQ(load_server_url(app_), address23);

  // Every save rewrites the file and leaves nothing else in the folder.
  ASSERT_TRUE(store_server_url(app_, "https://a.example:8443").has_value());
  // This address has 22 characters against 23 before, so the new text is 44 bytes. A save that
  // overwrote in place without truncating would leave the old closing brace as a 45th byte, and
  // that trailing text would make this load return nothing.
  EXPECT_EQ(load_server_url(app_), "https://a.example:8443");
  EXPECT_EQ(entries(folder()), std::set<std::string>{"settings.json"});
}

// The quote, backslash and tab are escaped while ü and ñ go to disk as raw UTF-8. Saving keeps the
// tab and only reading trims it, so an address with outer white space does not come back equal to
// what was stored.
TEST_F(SettingsStore, WritesNonAsciiAsUtf8AndEscapesOnlyWhatJsonNeeds) {
  ASSERT_TRUE(store_server_url(app_, "https://b\u00FCcher.example/\u00F1\"\\\t").has_value());
  EXPECT_EQ(read_bytes(file()), "{\n  \"server_url\": \"https://b\u00FCcher.example/\u00F1\\\"\\\\\\t\"\n}");
  EXPECT_EQ(load_server_url(app_), "https://b\u00FCcher.example/\u00F1\"\\");  // the tab is trimmed on reading
}

TEST_F(SettingsStore, NextSaveDropsMembersAddedByHand) {
  put_file(R"({"theme": "dark", "server_url": "https://old.example", "zoom": [1, 2]})");
  EXPECT_EQ(load_server_url(app_), "https://old.example");
  ASSERT_TRUE(store_server_url(app_, "https://old.example").has_value());
  EXPECT_EQ(read_bytes(file()), "{\n  \"server_url\": \"https://old.example\"\n}");
}

TEST_F(SettingsStore, ReadingTrimsTheAddressButNeverRewritesTheFile) {
  // In the file, \t and \n are JSON escapes while U+3000 is a raw character, so trimming has to
  // run on the decoded value and cover Unicode white space, not just ASCII.
  const std::string content = "{\"server_url\": \" \\t\u3000https://a.example \\n\"}";
  put_file(content);
  EXPECT_EQ(load_server_url(app_), "https://a.example");
  EXPECT_EQ(read_bytes(file()), content);
}

// The object before the extra word is complete, yet the whole file is refused. Saving must not
// depend on being able to read what is there, or a damaged file could not be replaced.
TEST_F(SettingsStore, UnreadableFileIsNoAddressAndSaveReplacesBadContent) {
  put_file("{\"server_url\": \"https://a.example\"} trailing");
  EXPECT_EQ(load_server_url(app_), std::nullopt);
  ASSERT_TRUE(store_server_url(app_, "https://b.example").has_value());
  EXPECT_EQ(load_server_url(app_), "https://b.example");
}

// An administrator's preset: which file decides, given the user's file and two preset folders
// (nothing: no file there).
struct PresetCase {
  std::string name;
  // The file's bytes, valid or not: a value means the file exists, and existence alone is what
  // picks the source.
  std::optional<std::string> own;
  std::optional<std::string> first_preset;
  std::optional<std::string> second_preset;
  std::optional<std::string> address;
};

// Builds the layout a save writes. The url goes in unescaped, so it must not hold quotes,
// backslashes or control characters.
std::string settings_text(std::string_view url) { return "{\n  \"server_url\": \"" + std::string(url) + "\"\n}"; }

// Preset folders in the test's own folder, as $XDG_CONFIG_DIRS would name them.
class PresetFolders : public SettingsStore {
 protected:
  [[nodiscard]] fs::path preset(int index) const {
    return temp_.path() / ("etc-xdg-" + std::to_string(index)) / identity::identifier;
  }
  void put_preset(int index, const std::optional<std::string>& bytes) {
    // Returns before creating anything, so a case without this preset also lacks its folder and
    // the lookup has to cope with a missing directory.
    if (!bytes) return;
    fs::create_directories(preset(index));
    write_bytes(preset(index) / "settings.json", *bytes);
  }
};

class PresetSettings : public PresetFolders, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(PresetSettings, DecideOnlyWhileTheUserHasNoFileOfHerOwn) {
  const PresetCase& test_case = GetParam();
  if (test_case.own) put_file(*test_case.own);
  put_preset(1, test_case.first_preset);
  put_preset(2, test_case.second_preset);
  app_.set_preset_config_dirs({preset(1), preset(2)});
  EXPECT_EQ(load_server_url(app_), test_case.address);
}

// The search stops at the first file that exists, readable or not. In PresetIsReadByTheSameRules
// the first preset starts with a byte order mark, which the reader refuses; the expected result is
// no address, not the one in the second folder.
INSTANTIATE_TEST_SUITE_P(
    Table, PresetSettings,
    ::testing::Values(PresetCase{"PresetWithoutOwnFile", std::nullopt, settings_text("https://preset.example"),
                                 std::nullopt, "https://preset.example"},
                      PresetCase{"FirstPresetFolderWins", std::nullopt, settings_text("https://first.example"),
                                 settings_text("https://second.example"), "https://first.example"},
                      PresetCase{"LaterFolderWhenTheFirstHasNoFile", std::nullopt, std::nullopt,
                                 settings_text("https://second.example"), "https://second.example"},
                      PresetCase{"OwnFileWins", settings_text("https://own.example"),
                                 settings_text("https://preset.example"), std::nullopt, "https://own.example"},
                      // A broken file of the user's is still hers: the preset does not slip in behind it.
                      PresetCase{"UnreadableOwnFileStillWins", "no es JSON", settings_text("https://preset.example"),
                                 std::nullopt, std::nullopt},
                      PresetCase{"PresetIsReadByTheSameRules", std::nullopt,
                                 "\xEF\xBB\xBF" + settings_text("https://a.example"),
                                 settings_text("https://second.example"), std::nullopt},
                      PresetCase{"NoFileAnywhere", std::nullopt, std::nullopt, std::nullopt, std::nullopt}),
    [](const ::testing::TestParamInfo<PresetCase>& entry) { return entry.param.name; });

// A plain TEST_F on the parameterised fixture: it runs once, outside the table, and must not call
// GetParam(), since no parameter is set for it.
TEST_F(PresetSettings, SavingWritesTheUsersFileOnlyAndFromThenOnItWins) {
  put_preset(1, settings_text("https://preset.example"));
  app_.set_preset_config_dirs({preset(1), preset(2)});
  ASSERT_EQ(load_server_url(app_), "https://preset.example");

  ASSERT_TRUE(store_server_url(app_, "https://own.example").has_value());
  // The same app_ returned the preset's address a moment ago, so this also shows that an earlier
  // result does not survive a save.
  EXPECT_EQ(load_server_url(app_), "https://own.example");
  EXPECT_EQ(read_bytes(preset(1) / "settings.json"), settings_text("https://preset.example"));
  EXPECT_EQ(entries(preset(1)), std::set<std::string>{"settings.json"});
  // Looks one level above preset(2), so creating even the outer etc-xdg-2 folder would be noticed.
  EXPECT_FALSE(fs::exists(preset(2).parent_path())) << "a preset folder is never created";
}

// The machine policy's address (group policy on Windows): it comes before the preset folders
// and after the user's own file.
struct PolicyCase {
  std::string name;
  std::optional<std::string> own;
  std::optional<std::string> policy;
  std::optional<std::string> address;
};

class MachinePolicy : public PresetFolders, public ::testing::WithParamInterface<PolicyCase> {};

// The folder preset is there in each case, so falling past the policy gives the folder's address
// instead of nothing and the two outcomes can be told apart.
TEST_P(MachinePolicy, DecidesBeforeThePresetFoldersWhileTheUserHasNoFileOfHerOwn) {
  const PolicyCase& test_case = GetParam();
  if (test_case.own) put_file(*test_case.own);
  put_preset(1, settings_text("https://folder.example"));
  const std::vector<fs::path> presets{preset(1)};
  std::optional<std::string_view> policy;
  if (test_case.policy) policy = *test_case.policy;
  EXPECT_EQ(settings::load_server_url(settings::ConfigFolder(folder()), presets, policy), test_case.address);
}

// Unlike a broken file of the user's, an unusable policy does not end the search: blank or
// oversized text lets the preset folder decide. The oversized row puts 23 characters in front of
// settings_file_size_limit letters, so it stays 23 over whatever the limit is.
INSTANTIATE_TEST_SUITE_P(
    Table, MachinePolicy,
    ::testing::Values(
        PolicyCase{"PolicyWithoutOwnFile", std::nullopt, "https://policy.example", "https://policy.example"},
        PolicyCase{"NoPolicyLeavesItToTheFolders", std::nullopt, std::nullopt, "https://folder.example"},
        PolicyCase{"OwnFileWins", settings_text("https://own.example"), "https://policy.example",
                   "https://own.example"},
        PolicyCase{"UnreadableOwnFileStillWins", "no es JSON", "https://policy.example", std::nullopt},
        PolicyCase{"PolicyIsTrimmed", std::nullopt, " \thttps://policy.example\r\n", "https://policy.example"},
        PolicyCase{"BlankPolicyCountsAsNone", std::nullopt, " \n ", "https://folder.example"},
        PolicyCase{"PolicyOverTheSizeOfASettingsFileCountsAsNone", std::nullopt,
                   "https://policy.example/" + std::string(settings::settings_file_size_limit, 'a'),
                   "https://folder.example"}),
    [](const ::testing::TestParamInfo<PolicyCase>& entry) { return entry.param.name; });

struct StoredFile {
  std::string name;
  std::string bytes;
  std::optional<std::string> address;
};

class SettingsFile : public SettingsStore, public ::testing::WithParamInterface<StoredFile> {};

TEST_P(SettingsFile, IsReadByTheReaderRules) {
  put_file(GetParam().bytes);
  EXPECT_EQ(load_server_url(app_), GetParam().address);
}

const std::optional<std::string> none;

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsFile,
    ::testing::Values(
        StoredFile{"AsWritten", "{\n  \"server_url\": \"https://a.example\"\n}", "https://a.example"},
        StoredFile{"JsonWhiteSpaceAround", " \t\r\n{\"server_url\":\"https://a.example\"}\r\n\t ", "https://a.example"},
        StoredFile{"Empty", "", none}, StoredFile{"OnlyTwoSpaces", R"({"server_url": "  "})", none},
        StoredFile{"EmptyAddress", R"({"server_url": ""})", none},
        StoredFile{"ByteOrderMark", "\xEF\xBB\xBF{\"server_url\": \"https://a.example\"}", none},
        StoredFile{"NotUtf8", "{\"server_url\": \"https://a.example\", \"x\": \"\xFF\"}", none},
        StoredFile{"Latin1Address",
                   "{\"server_url\": \"https://b\xFC"
                   "cher.example\"}",
                   none},
        StoredFile{"ArrayOfOneString", R"(["https://a.example"])", "https://a.example"},
        StoredFile{"ArrayTrimmed", "[ \"\u00A0https://a.example\u00A0\" ]", "https://a.example"},
        StoredFile{"EmptyArray", "[]", none},
        StoredFile{"ArrayOfTwoStrings", R"(["https://a.example", "https://b.example"])", none},
        StoredFile{"ArrayOfNumber", "[1]", none}, StoredFile{"ArrayOfArray", R"([["https://a.example"]])", none},
        StoredFile{"ArrayOfObject", R"([{"server_url": "https://a.example"}])", none},
        StoredFile{"TwoServerUrls", R"({"server_url": "https://a.example", "server_url": "https://b.example"})", none},
        StoredFile{"TwoServerUrlsOneEscaped", R"({"server_url": "https://a.example", "server\u005furl": "x"})", none},
        StoredFile{"EscapedKey", R"({"server\u005furl": "https://a.example"})", "https://a.example"},
        StoredFile{"NullAddress", R"({"server_url": null})", none},
        StoredFile{"NumberAddress", R"({"server_url": 8080})", none},
        StoredFile{"BooleanAddress", R"({"server_url": true})", none},
        StoredFile{"ObjectAddress", R"({"server_url": {"href": "https://a.example"}})", none},
        StoredFile{"ArrayAddress", R"({"server_url": ["https://a.example"]})", none},
        StoredFile{"MissingMember", R"({"url": "https://a.example"})", none},
        StoredFile{"KeyCaseMatters", R"({"Server_URL": "https://a.example"})", none},
        StoredFile{"EmptyObject", "{}", none},
        StoredFile{
            "OtherMembersSkipped",
            R"({"a": null, "b": [1, {"server_url": 2}], "server_url": "https://a.example", "c": -1.5e300, "d": {"e": false}})",
            "https://a.example"},
        // A limit of the JSON library, kept visible here: it refuses a number beyond the range of
        // a double even in a member that would be skipped.
        StoredFile{"NumberBeyondDoubleRange", R"({"zoom": 1e400, "server_url": "https://a.example"})", none},
        StoredFile{"NestedDuplicatesSkipped",
                   R"({"nested": {"server_url": "x", "server_url": "y"}, "server_url": "https://a.example"})",
                   "https://a.example"},
        StoredFile{"Escapes", R"({"server_url": "https:\/\/b\u00fccher.example\/a\"b"})",
                   "https://b\u00FCcher.example/a\"b"},
        StoredFile{"LoneSurrogateEscape", R"({"server_url": "https://a.example\ud800"})", none},
        StoredFile{"BareString", R"("https://a.example")", none}, StoredFile{"Null", "null", none},
        StoredFile{"TrailingGarbage", R"({"server_url": "https://a.example"}x)", none},
        StoredFile{"SecondValue", R"({"server_url": "https://a.example"}{})", none},
        StoredFile{"TrailingNoBreakSpace", "{\"server_url\": \"https://a.example\"}\u00A0", none},
        StoredFile{"TrailingNul", std::string("{\"server_url\": \"https://a.example\"}\0", 36), none},
        StoredFile{"Comment", "{\"server_url\": \"https://a.example\"} // saved", none},
        StoredFile{"TrailingComma", R"({"server_url": "https://a.example",})", none},
        StoredFile{"Truncated", R"({"server_url": "https://a.example")", none}),
    [](const ::testing::TestParamInfo<StoredFile>& entry) { return entry.param.name; });

// The byte 0xFF cannot occur in UTF-8, so the writer has to return an error instead of text. Only
// part of the message is compared, which leaves room for other wording around it.
TEST(SettingsJson, SerialisationFailureCarriesTheWritersDescription) {
  auto text = write_settings_json("https://a.example/\xFF");
  ASSERT_FALSE(text.has_value());
  EXPECT_NE(text.error().find("invalid UTF-8"), std::string::npos) << text.error();
}

// Loading treats the failure as no address, while saving and settings_path report it to the
// caller, with the shell's cause after the same Spanish prefix.
TEST_F(SettingsStore, UnresolvedFolder) {
  app_.fail_config_dir("unknown path");
  EXPECT_EQ(load_server_url(app_), std::nullopt);
  EXPECT_EQ(store_server_url(app_, "https://a.example").error(),
            "No se pudo resolver la carpeta de configuración: unknown path");
  EXPECT_EQ(settings::settings_path(app_.config_dir()).error(),
            "No se pudo resolver la carpeta de configuración: unknown path");
}

}  // namespace
}  // namespace ivro
