#include "app/settings_store.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <set>
#include <sstream>

#include "core/settings/settings.hpp"
#include "core/settings/settings_json.hpp"
#include "ivro/identity.hpp"
#include "platform/files.hpp"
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

TEST_F(SettingsStore, SaveLeavesTheTemporaryFileOfARunningSaveAlone) {
  // What a running save of this process id has made: it holds the lock on it, here through
  // another open of the file, as another process would.
  const auto running = std::string(".settings.json.") + std::to_string(getpid()) + ".0.tmp";
  put_file("{}");
  write_bytes(folder() / running, "partial");
  const int held = open((folder() / running).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

  auto stored = store_server_url(app_, "https://a.example");

  close(held);
  ASSERT_TRUE(stored.has_value()) << stored.error();
  EXPECT_EQ(load_server_url(app_), "https://a.example");
  EXPECT_EQ(read_bytes(folder() / running), "partial");
  EXPECT_EQ(entries(folder()), (std::set<std::string>{"settings.json", running}));
}

std::set<std::string> temporary_files(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& name : entries(folder)) {
    if (name.starts_with(".settings.json.") && name.ends_with(".tmp")) names.insert(name);
  }
  return names;
}

TEST_F(SettingsStore, SaveKilledWhileWritingLeavesItsTemporaryFileToTheNextSave) {
  ASSERT_TRUE(store_server_url(app_, "https://old.example").has_value());
  const std::string old_content = read_bytes(file());
  const pid_t child = fork();
  if (child == 0) {
    // Writing past this limit kills the process on the spot, in the middle of the save.
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    signal(SIGXFSZ, SIG_DFL);
    const rlimit four_bytes{4, 4};
    setrlimit(RLIMIT_FSIZE, &four_bytes);
    (void)store_server_url(app_, "https://new.example");
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
  const auto left = temporary_files(folder());
  ASSERT_EQ(left, std::set<std::string>{".settings.json." + std::to_string(child) + ".0.tmp"});
  EXPECT_EQ(read_bytes(file()), old_content);

  ASSERT_TRUE(store_server_url(app_, "https://next.example").has_value());
  EXPECT_EQ(load_server_url(app_), "https://next.example");
  EXPECT_EQ(entries(folder()), std::set<std::string>{"settings.json"});
}

TEST_F(SettingsStore, SaveRemovesOnlyRegularFilesNamedAsItsTemporaryFiles) {
  put_file("{}");
  const auto own = std::string(".settings.json.") + std::to_string(getpid()) + ".3.tmp";
  const std::set<std::string> leftovers = {".settings.json.4242.0.tmp", ".settings.json.1.17.tmp", own};
  for (const auto& name : leftovers) write_bytes(folder() / name, "partial");
  const fs::path outside = temp_.path() / "outside.tmp";
  write_bytes(outside, "not the program's");

  std::set<std::string> kept = {"settings.json",
                                ".settings.json.bak",
                                ".settings.json.4242.tmp",
                                ".settings.json.4242.0.1.tmp",
                                ".settings.json.4242.0.tmp.bak",
                                ".settings.json.4242.0.TMP",
                                ".settings.json.x.0.tmp",
                                ".settings.json.-1.0.tmp",
                                ".settings.json..0.tmp",
                                ".settings.json.4242..tmp",
                                "settings.json.4242.0.tmp",
                                ".other.json.4242.0.tmp"};
  for (const auto& name : kept) {
    if (name != "settings.json") write_bytes(folder() / name, "someone's");
  }
  // Named as a temporary file, but no regular file: a link (to a file outside), a folder, a pipe.
  fs::create_symlink(outside, folder() / ".settings.json.5.0.tmp");
  fs::create_directory(folder() / ".settings.json.6.0.tmp");
  write_bytes(folder() / ".settings.json.6.0.tmp" / "inside", "x");
  ASSERT_EQ(mkfifo((folder() / ".settings.json.7.0.tmp").c_str(), 0600), 0);
  kept.insert({".settings.json.5.0.tmp", ".settings.json.6.0.tmp", ".settings.json.7.0.tmp"});

  ASSERT_TRUE(store_server_url(app_, "https://a.example").has_value());

  EXPECT_EQ(entries(folder()), kept);
  EXPECT_EQ(read_bytes(outside), "not the program's");
  EXPECT_EQ(read_bytes(folder() / ".settings.json.bak"), "someone's");
  EXPECT_TRUE(fs::exists(folder() / ".settings.json.6.0.tmp" / "inside"));
  EXPECT_EQ(load_server_url(app_), "https://a.example");
}

// An administrator's preset: which file decides, given the user's file and two preset folders
// (nothing: no file there).
struct PresetCase {
  std::string name;
  std::optional<std::string> own;
  std::optional<std::string> first_preset;
  std::optional<std::string> second_preset;
  std::optional<std::string> address;
};

std::string settings_text(std::string_view url) { return "{\n  \"server_url\": \"" + std::string(url) + "\"\n}"; }

class PresetSettings : public SettingsStore, public ::testing::WithParamInterface<PresetCase> {
 protected:
  [[nodiscard]] fs::path preset(int index) const {
    return temp_.path() / ("etc-xdg-" + std::to_string(index)) / identity::identifier;
  }
  void put_preset(int index, const std::optional<std::string>& bytes) {
    if (!bytes) return;
    fs::create_directories(preset(index));
    write_bytes(preset(index) / "settings.json", *bytes);
  }
};

TEST_P(PresetSettings, DecideOnlyWhileTheUserHasNoFileOfHerOwn) {
  const PresetCase& test_case = GetParam();
  if (test_case.own) put_file(*test_case.own);
  put_preset(1, test_case.first_preset);
  put_preset(2, test_case.second_preset);
  app_.set_preset_config_dirs({preset(1), preset(2)});
  EXPECT_EQ(load_server_url(app_), test_case.address);
}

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

TEST_F(PresetSettings, SavingWritesTheUsersFileOnlyAndFromThenOnItWins) {
  put_preset(1, settings_text("https://preset.example"));
  app_.set_preset_config_dirs({preset(1), preset(2)});
  ASSERT_EQ(load_server_url(app_), "https://preset.example");

  ASSERT_TRUE(store_server_url(app_, "https://own.example").has_value());
  EXPECT_EQ(load_server_url(app_), "https://own.example");
  EXPECT_EQ(read_bytes(preset(1) / "settings.json"), settings_text("https://preset.example"));
  EXPECT_EQ(entries(preset(1)), std::set<std::string>{"settings.json"});
  EXPECT_FALSE(fs::exists(preset(2).parent_path())) << "a preset folder is never created";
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

// A valid settings file of exactly `size` bytes: the saved text padded with JSON white space.
std::string settings_of_size(std::size_t size) {
  std::string text = "{\"server_url\": \"https://a.example\"}";
  text.resize(size, ' ');
  return text;
}

struct OddFile {
  std::string name;
  std::function<void(const fs::path& file)> make;
  std::optional<std::string> address;
};

class OddSettingsFile : public SettingsStore, public ::testing::WithParamInterface<OddFile> {};

TEST_P(OddSettingsFile, IsReadOnlyWhenItIsASmallRegularFile) {
  fs::create_directories(folder());
  GetParam().make(file());
  const auto type_before = fs::symlink_status(file()).type();
  const auto target_type_before = fs::status(file()).type();

  EXPECT_EQ(load_server_url(app_), GetParam().address);

  EXPECT_EQ(fs::symlink_status(file()).type(), type_before) << "reading leaves the file as it is";
  EXPECT_EQ(fs::status(file()).type(), target_type_before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OddSettingsFile,
    ::testing::Values(
        OddFile{"ExactlyAtTheLimit",
                [](const fs::path& file) { write_bytes(file, settings_of_size(settings::settings_file_size_limit)); },
                "https://a.example"},
        OddFile{
            "OneByteOverTheLimit",
            [](const fs::path& file) { write_bytes(file, settings_of_size(settings::settings_file_size_limit + 1)); },
            none},
        // Read whole, it would take seconds and gigabytes before the first window.
        OddFile{"SparseTwoGibibytes",
                [](const fs::path& file) {
                  write_bytes(file, "{\"server_url\": \"https://a.example\"}");
                  fs::resize_file(file, std::uintmax_t{2} << 30);
                },
                none},
        // Endless: read whole, it would take all memory.
        OddFile{"LinkToDevZero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }, none},
        OddFile{"LinkToDevNull", [](const fs::path& file) { fs::create_symlink("/dev/null", file); }, none},
        OddFile{"LinkToARegularFile",
                [](const fs::path& file) {
                  const auto elsewhere = file.parent_path().parent_path() / "kept-elsewhere.json";
                  write_bytes(elsewhere, "{\"server_url\": \"https://linked.example\"}");
                  fs::create_symlink(elsewhere, file);
                },
                "https://linked.example"},
        OddFile{"DanglingLink", [](const fs::path& file) { fs::create_symlink("missing.json", file); }, none},
        OddFile{"LinkToAFolder", [](const fs::path& file) { fs::create_symlink("/", file); }, none},
        OddFile{"Folder", [](const fs::path& file) { fs::create_directory(file); }, none}),
    [](const ::testing::TestParamInfo<OddFile>& entry) { return entry.param.name; });

TEST_F(SettingsStore, PipeIsNoAddressAndReadingItNeverWaits) {
  fs::create_directories(folder());
  ASSERT_EQ(mkfifo(file().c_str(), 0600), 0);
  auto reading = std::async(std::launch::async, [this] { return load_server_url(app_); });
  // Only a safety net, so that a reading that waits for a writer fails this test instead of
  // hanging the suite: a writer that comes and goes releases it.
  if (reading.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    const int writer = open(file().c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
    ADD_FAILURE() << "reading settings.json waited for a writer on the pipe";
  }
  EXPECT_EQ(reading.get(), std::nullopt);
  EXPECT_EQ(fs::symlink_status(file()).type(), fs::file_type::fifo);
}

TEST(ReadSmallRegularFile, StopsOneBytePastTheLimitWhateverTheFileSizeSaid) {
  // Files under /proc report a size of 0 and yield more, as a file growing while read would.
  const fs::path status = "/proc/self/status";
  ASSERT_EQ(fs::file_size(status), 0u);
  auto whole = read_small_regular_file(status, 1 << 20);
  ASSERT_TRUE(whole.has_value());
  ASSERT_GT(whole->size(), 100u);
  EXPECT_EQ(read_small_regular_file(status, 100), std::nullopt);
}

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

// Sets the process's umask for one scope.
class Umask {
 public:
  explicit Umask(mode_t mask) : saved_(umask(mask)) {}
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;
  ~Umask() { umask(saved_); }

 private:
  mode_t saved_;
};

mode_t mode_of(const fs::path& path) {
  struct stat status{};
  if (lstat(path.c_str(), &status) != 0) return static_cast<mode_t>(-1);
  return status.st_mode & 07777;
}

const mode_t umasks[] = {0000, 0022};

TEST(PrivateSettings, NewFoldersAndTheSavedFileAreTheUsersAloneWhateverTheUmask) {
  for (mode_t mask : umasks) {
    SCOPED_TRACE(::testing::Message() << "umask " << std::oct << mask);
    testing::TempDir temp;
    const fs::path base = temp.path() / "home";
    fs::create_directory(base);
    fs::permissions(base, fs::perms::all);
    const fs::path folder = base / "config" / "com.veskastudio.ivro";
    testing::FakeShell app{folder};
    Umask scope(mask);

    EXPECT_EQ(load_server_url(app), std::nullopt);
    EXPECT_EQ(mode_of(folder), 0700u);
    EXPECT_EQ(mode_of(folder.parent_path()), 0700u) << "a missing parent is made as the base directory rules ask";
    EXPECT_EQ(mode_of(base), 0777u) << "an existing parent is not the program's";

    ASSERT_TRUE(store_server_url(app, "https://a.example").has_value());
    EXPECT_EQ(mode_of(folder / "settings.json"), 0600u);
    EXPECT_EQ(entries(folder), std::set<std::string>{"settings.json"});
  }
}

TEST(PrivateSettings, AWideFolderOfEarlierRunsIsTightenedWhenUsedAndTheFileWhenSaved) {
  for (mode_t mask : umasks) {
    SCOPED_TRACE(::testing::Message() << "umask " << std::oct << mask);
    testing::TempDir temp;
    const fs::path folder = temp.path() / "config" / "com.veskastudio.ivro";
    fs::create_directories(folder);
    fs::permissions(folder.parent_path(), fs::perms::all);
    fs::permissions(folder, fs::perms::all);
    write_bytes(folder / "settings.json", "{\"server_url\": \"https://old.example\"}");
    fs::permissions(folder / "settings.json", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                                  fs::perms::group_write | fs::perms::others_read |
                                                  fs::perms::others_write);
    testing::FakeShell app{folder};
    Umask scope(mask);

    EXPECT_EQ(load_server_url(app), "https://old.example");
    EXPECT_EQ(mode_of(folder), 0700u);
    EXPECT_EQ(mode_of(folder.parent_path()), 0777u) << "the parent is not the program's";
    EXPECT_EQ(mode_of(folder / "settings.json"), 0666u) << "reading leaves the file as it is";

    ASSERT_TRUE(store_server_url(app, "https://new.example").has_value());
    EXPECT_EQ(mode_of(folder / "settings.json"), 0600u);
  }
}

TEST(PrivateFolder, NeverWidensAFolderAndRefusesWhatIsNoFolder) {
  testing::TempDir temp;
  const fs::path narrow = temp.path() / "narrow";
  fs::create_directory(narrow);
  fs::permissions(narrow, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_TRUE(make_private_folder(narrow).has_value());
  EXPECT_EQ(mode_of(narrow), 0500u);

  write_bytes(temp.path() / "file", "x");
  auto made = make_private_folder(temp.path() / "file");
  ASSERT_FALSE(made.has_value());
  EXPECT_EQ(made.error(), std::errc::not_a_directory);
}

TEST(PrivateFile, IsCreatedEmptyOrTightenedAndLeftAloneWhenNotARegularFile) {
  testing::TempDir temp;
  const fs::path missing = temp.path() / "store.sqlite";
  const fs::path wide = temp.path() / "wide.sqlite";
  const fs::path pipe = temp.path() / "pipe.sqlite";
  const fs::path link = temp.path() / "link.sqlite";
  // As the engine's cookie store leaves it when it makes the file itself.
  write_bytes(wide, "earlier content");
  fs::permissions(wide,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0);
  fs::create_symlink(wide, link);
  Umask scope(0000);

  ASSERT_TRUE(make_private_file(missing).has_value());
  EXPECT_EQ(mode_of(missing), 0600u);
  EXPECT_EQ(fs::file_size(missing), 0u);

  ASSERT_TRUE(make_private_file(wide).has_value());
  EXPECT_EQ(mode_of(wide), 0600u);
  EXPECT_EQ(read_bytes(wide), "earlier content");

  EXPECT_FALSE(make_private_file(pipe).has_value()) << "and it does not wait for a writer";
  EXPECT_EQ(fs::symlink_status(pipe).type(), fs::file_type::fifo);
  fs::permissions(wide, fs::perms::all);
  EXPECT_FALSE(make_private_file(link).has_value()) << "a link is not followed";
  EXPECT_EQ(mode_of(wide), 0777u);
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
