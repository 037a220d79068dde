#include "core/settings.hpp"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "core/settings_json.hpp"
#include "ivro/identity.hpp"
#include "support/fake_shell.hpp"
#include "support/temp_dir.hpp"

namespace ivro {
namespace {

namespace fs = std::filesystem;

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_bytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::set<std::string> entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

class SettingsStore : public ::testing::Test {
 protected:
  [[nodiscard]] fs::path folder() const { return temp_.path() / "config" / identity::identifier; }
  [[nodiscard]] fs::path file() const { return folder() / "settings.json"; }
  void put_file(std::string_view bytes) {
    fs::create_directories(folder());
    write_bytes(file(), bytes);
  }

  testing::TempDir temp_;
  testing::FakeShell app_{folder()};
};

TEST_F(SettingsStore, FirstRunLeavesAnEmptyFolderBehind) {
  EXPECT_EQ(load_server_url(app_), std::nullopt);
  ASSERT_TRUE(fs::is_directory(folder()));
  EXPECT_TRUE(entries(folder()).empty());
}

TEST_F(SettingsStore, PathIsSettingsJsonInTheConfigurationFolder) {
  auto path = settings_path(app_);
  ASSERT_TRUE(path.has_value()) << path.error();
  EXPECT_EQ(*path, file());
}

TEST_F(SettingsStore, SavesTheExactBytesAndReadsThemBack) {
  const std::string address23 = "https://ivro.example.co";
  ASSERT_EQ(address23.size(), 23u);
  ASSERT_TRUE(store_server_url(app_, address23).has_value());
  EXPECT_EQ(read_bytes(file()), "{\n  \"server_url\": \"https://ivro.example.co\"\n}");
  EXPECT_EQ(fs::file_size(file()), 45u);
  EXPECT_EQ(load_server_url(app_), address23);

  // Every save rewrites the file and leaves nothing else in the folder.
  ASSERT_TRUE(store_server_url(app_, "https://a.example:8443").has_value());
  EXPECT_EQ(load_server_url(app_), "https://a.example:8443");
  EXPECT_EQ(entries(folder()), std::set<std::string>{"settings.json"});
}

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
  const std::string content = "{\"server_url\": \" \\t\u3000https://a.example \\n\"}";
  put_file(content);
  EXPECT_EQ(load_server_url(app_), "https://a.example");
  EXPECT_EQ(read_bytes(file()), content);
}

TEST_F(SettingsStore, UnreadableFileIsNoAddressAndSaveReplacesBadContent) {
  put_file("{\"server_url\": \"https://a.example\"} trailing");
  EXPECT_EQ(load_server_url(app_), std::nullopt);
  ASSERT_TRUE(store_server_url(app_, "https://b.example").has_value());
  EXPECT_EQ(load_server_url(app_), "https://b.example");
}

TEST_F(SettingsStore, SaveLeavesAnotherSavesTemporaryFileAlone) {
  // What a save of this process id left behind when it was cut short.
  const auto leftover = std::string(".settings.json.") + std::to_string(getpid()) + ".0.tmp";
  put_file("{}");
  write_bytes(folder() / leftover, "partial");
  ASSERT_TRUE(store_server_url(app_, "https://a.example").has_value());
  EXPECT_EQ(load_server_url(app_), "https://a.example");
  EXPECT_EQ(read_bytes(folder() / leftover), "partial");
  EXPECT_EQ(entries(folder()), (std::set<std::string>{"settings.json", leftover}));
}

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
        StoredFile{"Empty", "", none},
        StoredFile{"OnlyTwoSpaces", R"({"server_url": "  "})", none},
        StoredFile{"EmptyAddress", R"({"server_url": ""})", none},
        StoredFile{"ByteOrderMark", "\xEF\xBB\xBF{\"server_url\": \"https://a.example\"}", none},
        StoredFile{"NotUtf8", "{\"server_url\": \"https://a.example\", \"x\": \"\xFF\"}", none},
        StoredFile{"Latin1Address", "{\"server_url\": \"https://b\xFC" "cher.example\"}", none},
        StoredFile{"ArrayOfOneString", R"(["https://a.example"])", "https://a.example"},
        StoredFile{"ArrayTrimmed", "[ \"\u00A0https://a.example\u00A0\" ]", "https://a.example"},
        StoredFile{"EmptyArray", "[]", none},
        StoredFile{"ArrayOfTwoStrings", R"(["https://a.example", "https://b.example"])", none},
        StoredFile{"ArrayOfNumber", "[1]", none},
        StoredFile{"ArrayOfArray", R"([["https://a.example"]])", none},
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
        StoredFile{"OtherMembersSkipped",
                   R"({"a": null, "b": [1, {"server_url": 2}], "server_url": "https://a.example", "c": -1.5e300, "d": {"e": false}})",
                   "https://a.example"},
        // A limit of the JSON library, kept visible here: it refuses a number beyond the range of
        // a double even in a member that would be skipped.
        StoredFile{"NumberBeyondDoubleRange", R"({"zoom": 1e400, "server_url": "https://a.example"})", none},
        StoredFile{"NestedDuplicatesSkipped",
                   R"({"nested": {"server_url": "x", "server_url": "y"}, "server_url": "https://a.example"})",
                   "https://a.example"},
        StoredFile{"Escapes", R"({"server_url": "https:\/\/b\u00fccher.example\/a\"b"})", "https://b\u00FCcher.example/a\"b"},
        StoredFile{"LoneSurrogateEscape", R"({"server_url": "https://a.example\ud800"})", none},
        StoredFile{"BareString", R"("https://a.example")", none},
        StoredFile{"Null", "null", none},
        StoredFile{"TrailingGarbage", R"({"server_url": "https://a.example"}x)", none},
        StoredFile{"SecondValue", R"({"server_url": "https://a.example"}{})", none},
        StoredFile{"TrailingNoBreakSpace", "{\"server_url\": \"https://a.example\"}\u00A0", none},
        StoredFile{"TrailingNul", std::string("{\"server_url\": \"https://a.example\"}\0", 36), none},
        StoredFile{"Comment", "{\"server_url\": \"https://a.example\"} // saved", none},
        StoredFile{"TrailingComma", R"({"server_url": "https://a.example",})", none},
        StoredFile{"Truncated", R"({"server_url": "https://a.example")", none}),
    [](const ::testing::TestParamInfo<StoredFile>& entry) { return entry.param.name; });

TEST(SettingsJson, SerialisationFailureCarriesTheWritersDescription) {
  auto text = write_settings_json("https://a.example/\xFF");
  ASSERT_FALSE(text.has_value());
  EXPECT_NE(text.error().find("invalid UTF-8"), std::string::npos) << text.error();
}

TEST_F(SettingsStore, UnresolvedFolder) {
  app_.fail_config_dir("unknown path");
  EXPECT_EQ(load_server_url(app_), std::nullopt);
  EXPECT_EQ(store_server_url(app_, "https://a.example").error(),
            "No se pudo resolver la carpeta de configuración: unknown path");
  EXPECT_EQ(settings_path(app_).error(), "No se pudo resolver la carpeta de configuración: unknown path");
}

TEST_F(SettingsStore, FolderThatCannotBeCreated) {
  write_bytes(temp_.path() / "config", "a file where a folder should be");
  const std::string message = "No se pudo crear la carpeta de configuración: Not a directory (os error 20)";
  EXPECT_EQ(settings_path(app_).error(), message);
  EXPECT_EQ(store_server_url(app_, "https://a.example").error(), message);
  EXPECT_EQ(load_server_url(app_), std::nullopt);
}

TEST_F(SettingsStore, SettingsFileThatIsAFolderIsNoAddressAndCannotBeReplaced) {
  fs::create_directories(file() / "inside");
  EXPECT_EQ(load_server_url(app_), std::nullopt);
  auto stored = store_server_url(app_, "https://a.example");
  ASSERT_FALSE(stored.has_value());
  EXPECT_EQ(stored.error(), "No se pudo guardar la configuración: Is a directory (os error 21)");
  // The rename was the step that failed: the temporary file it would have moved is gone.
  EXPECT_EQ(entries(folder()), std::set<std::string>{"settings.json"});
  EXPECT_TRUE(fs::is_directory(file() / "inside"));
}

// Caps the size of files this process may write, as a full disk would, for one scope.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_handler_ = signal(SIGXFSZ, SIG_IGN);  // so that writing past it fails with EFBIG
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_handler_);
  }

 private:
  rlimit saved_{};
  sighandler_t previous_handler_;
};

TEST_F(SettingsStore, FailedWriteKeepsTheOldFileAndRemovesTheTemporaryOne) {
  ASSERT_TRUE(store_server_url(app_, "https://old.example").has_value());
  const std::string old_content = read_bytes(file());
  std::expected<void, std::string> stored;
  {
    FileSizeLimit limit(old_content.size() + 4);
    stored = store_server_url(app_, "https://a-much-longer-new-address.example/path");
  }
  ASSERT_FALSE(stored.has_value());
  EXPECT_EQ(stored.error(), "No se pudo guardar la configuración: File too large (os error 27)");
  EXPECT_EQ(read_bytes(file()), old_content);
  EXPECT_EQ(entries(folder()), std::set<std::string>{"settings.json"});
  EXPECT_EQ(load_server_url(app_), "https://old.example");
}

// Runs `store_server_url` in a child process as an unprivileged user, so that folder
// permissions hold even when the tests run as root; answers the child's result.
std::string store_as_unprivileged_user(const testing::FakeShell& app, std::string_view url) {
  int channel[2];
  if (pipe(channel) != 0) return "pipe failed";
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    constexpr uid_t nobody = 65534;
    if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(2);
    auto stored = store_server_url(app, url);
    const std::string answer = stored ? "stored" : stored.error();
    const auto written = write(channel[1], answer.data(), answer.size());
    _exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 3);
  }
  close(channel[1]);
  std::string answer;
  char buffer[256];
  ssize_t count = 0;
  while ((count = read(channel[0], buffer, sizeof buffer)) > 0) answer.append(buffer, static_cast<std::size_t>(count));
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed with status " + std::to_string(status);
  return answer;
}

TEST_F(SettingsStore, FolderWithoutWritePermission) {
  put_file("{\n  \"server_url\": \"https://old.example\"\n}");
  const std::string old_content = read_bytes(file());
  fs::permissions(temp_.path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
  fs::permissions(folder(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec);
  EXPECT_EQ(store_as_unprivileged_user(app_, "https://new.example"),
            "No se pudo guardar la configuración: Permission denied (os error 13)");
  fs::permissions(folder(), fs::perms::owner_all);
  EXPECT_EQ(read_bytes(file()), old_content);
  EXPECT_EQ(entries(folder()), std::set<std::string>{"settings.json"});
}

}  // namespace
}  // namespace ivro
