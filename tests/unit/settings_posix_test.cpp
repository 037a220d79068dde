// The settings file on POSIX systems: the save's temporary files and their locks, file
// modes, links, pipes and devices, and the system's errors.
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
#include <functional>
#include <future>
#include <optional>
#include <set>
#include <string>

#include "app/settings_store.hpp"
#include "core/settings/settings.hpp"
#include "platform/files.hpp"
#include "settings_fixture.hpp"

namespace ivro {
namespace {

namespace fs = std::filesystem;
using testing::entries;
using testing::read_bytes;
using testing::SettingsStore;
using testing::write_bytes;

const std::optional<std::string> none;

// The lock, not the name, tells a running save's file from a leftover: the same kind of file
// without a lock is removed by the next save.
TEST_F(SettingsStore, SaveLeavesTheTemporaryFileOfARunningSaveAlone) {
  // What a running save of this process id has made: it holds the lock on it, here through
  // another open of the file, as another process would.
  const auto running = std::string(".settings.json.") + std::to_string(getpid()) + ".0.tmp";
  put_file("{}");
  write_bytes(folder() / running, "partial");
  // flock belongs to the open file description, so a second open conflicts with this one even
  // within the same process. Read access is enough to take the lock.
  const int held = open((folder() / running).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

  auto stored = store_server_url(app_, "https://a.example");

  close(held);
  ASSERT_TRUE(stored.has_value()) << stored.error();
  EXPECT_EQ(load_server_url(app_), "https://a.example");
  // The new save succeeded without writing into the locked file, although its name carries this
  // process's own id.
  EXPECT_EQ(read_bytes(folder() / running), "partial");
  EXPECT_EQ(entries(folder()), (std::set<std::string>{"settings.json", running}));
}

// A deliberately loose filter by beginning and end, enough to find what a killed save left behind.
std::set<std::string> temporary_files(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& name : entries(folder)) {
    if (name.starts_with(".settings.json.") && name.ends_with(".tmp")) names.insert(name);
  }
  return names;
}

// A save that dies half-way must leave the old settings whole, because the new text goes to a
// temporary file first, and the following save must clear that file away.
TEST_F(SettingsStore, SaveKilledWhileWritingLeavesItsTemporaryFileToTheNextSave) {
  ASSERT_TRUE(store_server_url(app_, "https://old.example").has_value());
  const std::string old_content = read_bytes(file());
  const pid_t child = fork();
  if (child == 0) {
    // Writing past this limit kills the process on the spot, in the middle of the save.
    const rlimit no_core{0, 0};
    // The default action of SIGXFSZ dumps core; the zero limit keeps a core file from being
    // written.
    setrlimit(RLIMIT_CORE, &no_core);
    // An ignored signal stays ignored across fork, and the write would then fail with an error
    // instead of killing the child.
    signal(SIGXFSZ, SIG_DFL);
    const rlimit four_bytes{4, 4};
    // Set in the child alone, so the parent can go on writing files of normal size.
    setrlimit(RLIMIT_FSIZE, &four_bytes);
    (void)store_server_url(app_, "https://new.example");
    // Reached only if the signal did not come. _exit skips the exit handlers and buffered output
    // copied from the parent, and the normal exit then fails the check for a signal below.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
  const auto left = temporary_files(folder());
  // The name carries the child's process id, since the save ran there. The child's lock ended with
  // it, which is what frees the file for removal.
  ASSERT_EQ(left, std::set<std::string>{".settings.json." + std::to_string(child) + ".0.tmp"});
  EXPECT_EQ(read_bytes(file()), old_content);

  ASSERT_TRUE(store_server_url(app_, "https://next.example").has_value());
  EXPECT_EQ(load_server_url(app_), "https://next.example");
  EXPECT_EQ(entries(folder()), std::set<std::string>{"settings.json"});
}

// Leftovers have the form ".settings.json.", a number, a dot, a number and ".tmp". Three such
// files must go, while names that miss the form in some detail and things that are no regular file
// must stay.
TEST_F(SettingsStore, SaveRemovesOnlyRegularFilesNamedAsItsTemporaryFiles) {
  put_file("{}");
  // Process ids are reused, so a leftover can bear this process's own id; with no lock on it, it
  // goes like the others.
  const auto own = std::string(".settings.json.") + std::to_string(getpid()) + ".3.tmp";
  const std::set<std::string> leftovers = {".settings.json.4242.0.tmp", ".settings.json.1.17.tmp", own};
  for (const auto& name : leftovers) write_bytes(folder() / name, "partial");
  const fs::path outside = temp_.path() / "outside.tmp";
  write_bytes(outside, "not the program's");

  // Each name but the first departs from the form somewhere: a number missing, negative, not
  // numeric or one too many, another ending or letter case, or another beginning.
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
    // settings.json already holds valid text and is replaced by the save itself.
    if (name != "settings.json") write_bytes(folder() / name, "someone's");
  }
  // Named as a temporary file, but no regular file: a link (to a file outside), a folder, a pipe.
  fs::create_symlink(outside, folder() / ".settings.json.5.0.tmp");
  fs::create_directory(folder() / ".settings.json.6.0.tmp");
  write_bytes(folder() / ".settings.json.6.0.tmp" / "inside", "x");
  // Opening a pipe for reading normally waits for a writer, so a sweep that opened it that way
  // would hang here.
  ASSERT_EQ(mkfifo((folder() / ".settings.json.7.0.tmp").c_str(), 0600), 0);
  kept.insert({".settings.json.5.0.tmp", ".settings.json.6.0.tmp", ".settings.json.7.0.tmp"});

  ASSERT_TRUE(store_server_url(app_, "https://a.example").has_value());

  EXPECT_EQ(entries(folder()), kept);
  // The link must be neither removed nor followed to the file it points to.
  EXPECT_EQ(read_bytes(outside), "not the program's");
  EXPECT_EQ(read_bytes(folder() / ".settings.json.bak"), "someone's");
  EXPECT_TRUE(fs::exists(folder() / ".settings.json.6.0.tmp" / "inside"));
  EXPECT_EQ(load_server_url(app_), "https://a.example");
}

// A valid settings file of exactly `size` bytes: the saved text padded with JSON white space.
std::string settings_of_size(std::size_t size) {
  // The size must be at least the 35 characters of the text, as resize would otherwise cut it
  // short.
  std::string text = "{\"server_url\": \"https://a.example\"}";
  text.resize(size, ' ');
  return text;
}

// make gets a path that does not exist yet, inside a folder that does, and puts the odd thing
// there. The address is what loading must then answer, none meaning that the file is not accepted.
struct OddFile {
  std::string name;
  std::function<void(const fs::path& file)> make;
  std::optional<std::string> address;
};

// Joins the settings fixture with a table entry, so each entry gets its own temporary folder.
class OddSettingsFile : public SettingsStore, public ::testing::WithParamInterface<OddFile> {};

TEST_P(OddSettingsFile, IsReadOnlyWhenItIsASmallRegularFile) {
  fs::create_directories(folder());
  GetParam().make(file());
  // symlink_status sees the link itself and status what it points to. Comparing both shows a link
  // replaced by a file as well as a changed target.
  const auto type_before = fs::symlink_status(file()).type();
  const auto target_type_before = fs::status(file()).type();

  EXPECT_EQ(load_server_url(app_), GetParam().address);

  EXPECT_EQ(fs::symlink_status(file()).type(), type_before) << "reading leaves the file as it is";
  EXPECT_EQ(fs::status(file()).type(), target_type_before);
}

// The last argument names each test after its table entry, so the names must be unique and may
// hold only characters that GoogleTest accepts in a test name.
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
                  // Growing the file past its content leaves a hole of zeros: 2 << 30 is
                  // 2147483648 bytes in size, with hardly any disk space used where the file
                  // system supports holes.
                  fs::resize_file(file, std::uintmax_t{2} << 30);
                },
                none},
        // Endless: read whole, it would take all memory.
        OddFile{"LinkToDevZero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }, none},
        OddFile{"LinkToDevNull", [](const fs::path& file) { fs::create_symlink("/dev/null", file); }, none},
        OddFile{"LinkToARegularFile",
                [](const fs::path& file) {
                  // Two levels up from settings.json is the "config" folder, so the target lies
                  // outside the program's own folder but still within the temporary one.
                  const auto elsewhere = file.parent_path().parent_path() / "kept-elsewhere.json";
                  write_bytes(elsewhere, "{\"server_url\": \"https://linked.example\"}");
                  fs::create_symlink(elsewhere, file);
                },
                "https://linked.example"},
        OddFile{"DanglingLink", [](const fs::path& file) { fs::create_symlink("missing.json", file); }, none},
        OddFile{"LinkToAFolder", [](const fs::path& file) { fs::create_symlink("/", file); }, none},
        OddFile{"Folder", [](const fs::path& file) { fs::create_directory(file); }, none}),
    [](const ::testing::TestParamInfo<OddFile>& entry) { return entry.param.name; });

// The load runs on another thread so that a blocked read can be noticed and released from here.
TEST_F(SettingsStore, PipeIsNoAddressAndReadingItNeverWaits) {
  fs::create_directories(folder());
  ASSERT_EQ(mkfifo(file().c_str(), 0600), 0);
  auto reading = std::async(std::launch::async, [this] { return load_server_url(app_); });
  // Only a safety net, so that a reading that waits for a writer fails this test instead of
  // hanging the suite: a writer that comes and goes releases it.
  if (reading.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    // O_NONBLOCK makes this open fail when no reader is there, instead of waiting in turn.
    const int writer = open(file().c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
    ADD_FAILURE() << "reading settings.json waited for a writer on the pipe";
  }
  EXPECT_EQ(reading.get(), std::nullopt);
  EXPECT_EQ(fs::symlink_status(file()).type(), fs::file_type::fifo);
}

// The limit has to be enforced on the bytes read, since the reported size can be too small.
TEST(ReadSmallRegularFile, StopsOneBytePastTheLimitWhateverTheFileSizeSaid) {
  // Files under /proc report a size of 0 and yield more, as a file growing while read would.
  const fs::path status = "/proc/self/status";
  ASSERT_EQ(fs::file_size(status), 0u);
  auto whole = platform::read_small_regular_file(status, 1 << 20);
  ASSERT_TRUE(whole.has_value());
  // Makes sure the file really exceeds the limit of 100 used next; otherwise that check would
  // prove nothing.
  ASSERT_GT(whole->size(), 100u);
  // Too much content gives nothing at all, not the first 100 bytes.
  EXPECT_EQ(platform::read_small_regular_file(status, 100), std::nullopt);
}

// The parent "config" is a regular file, so making the folder below it fails with ENOTDIR. Saving
// passes the message on, whereas loading treats it as having no address.
TEST_F(SettingsStore, FolderThatCannotBeCreated) {
  write_bytes(temp_.path() / "config", "a file where a folder should be");
  const std::string message = "No se pudo crear la carpeta de configuración: Not a directory (os error 20)";
  EXPECT_EQ(settings::settings_path(app_.config_dir()).error(), message);
  EXPECT_EQ(store_server_url(app_, "https://a.example").error(), message);
  EXPECT_EQ(load_server_url(app_), std::nullopt);
}

TEST_F(SettingsStore, SettingsFileThatIsAFolderIsNoAddressAndCannotBeReplaced) {
  // The inner folder makes the obstacle non-empty, so its survival shows that nothing was cleared
  // to make room for the file.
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
  // umask() sets the new mask and returns the old one, so a single call both applies and saves.
  explicit Umask(mode_t mask) : saved_(umask(mask)) {}
  // A copy would restore the saved mask a second time, at the end of its own scope.
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;
  ~Umask() { umask(saved_); }

 private:
  mode_t saved_;
};

mode_t mode_of(const fs::path& path) {
  struct stat status{};
  // lstat reports on a link itself, not its target. On failure the result is a value that matches
  // none of the modes expected in these tests.
  if (lstat(path.c_str(), &status) != 0) return static_cast<mode_t>(-1);
  // Drops the file type and keeps the permission, set-id and sticky bits: 0100600 becomes 0600.
  return status.st_mode & 07777;
}

// Neither mask gives private modes by itself: a folder asked for with 0777 comes out as 0777 under
// 0000 and as 0755 under 0022.
const mode_t umasks[] = {0000, 0022};

TEST(PrivateSettings, NewFoldersAndTheSavedFileAreTheUsersAloneWhateverTheUmask) {
  for (mode_t mask : umasks) {
    SCOPED_TRACE(::testing::Message() << "umask " << std::oct << mask);
    testing::TempDir temp;
    const fs::path base = temp.path() / "home";
    fs::create_directory(base);
    // Set explicitly, because the mode given at creation depends on the umask the tests were
    // started with.
    fs::permissions(base, fs::perms::all);
    const fs::path folder = base / "config" / "com.veskastudio.ivro";
    testing::FakeShell app{folder};
    // Declared after the setup, so it covers just the calls under test, and destroyed before the
    // temporary folder is.
    Umask scope(mask);

    // Loading is enough to create the folder, even though there is no address to find.
    EXPECT_EQ(load_server_url(app), std::nullopt);
    EXPECT_EQ(mode_of(folder), 0700u);
    EXPECT_EQ(mode_of(folder.parent_path()), 0700u) << "a missing parent is made as the base directory rules ask";
    EXPECT_EQ(mode_of(base), 0777u) << "an existing parent is not the program's";

    ASSERT_TRUE(store_server_url(app, "https://a.example").has_value());
    EXPECT_EQ(mode_of(folder / "settings.json"), 0600u);
    EXPECT_EQ(entries(folder), std::set<std::string>{"settings.json"});
  }
}

// Loading narrows the folder but not the file or the parent. The file becomes 0600 with the next
// save.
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
  // Owner read and enter only, 0500. Setting 0700 outright would add a write permission the user
  // had taken away.
  fs::permissions(narrow, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_TRUE(platform::make_private_folder(narrow).has_value());
  EXPECT_EQ(mode_of(narrow), 0500u);

  write_bytes(temp.path() / "file", "x");
  auto made = platform::make_private_folder(temp.path() / "file");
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
  // With nothing masked, a mode of 0600 below can come only from the function itself.
  Umask scope(0000);

  ASSERT_TRUE(platform::make_private_file(missing).has_value());
  EXPECT_EQ(mode_of(missing), 0600u);
  EXPECT_EQ(fs::file_size(missing), 0u);

  ASSERT_TRUE(platform::make_private_file(wide).has_value());
  EXPECT_EQ(mode_of(wide), 0600u);
  // Narrowing the permissions must not truncate a file that is already in use.
  EXPECT_EQ(read_bytes(wide), "earlier content");

  EXPECT_FALSE(platform::make_private_file(pipe).has_value()) << "and it does not wait for a writer";
  EXPECT_EQ(fs::symlink_status(pipe).type(), fs::file_type::fifo);
  // Opened wide again so that a followed link would show: its target would drop from 0777 to 0600.
  fs::permissions(wide, fs::perms::all);
  EXPECT_FALSE(platform::make_private_file(link).has_value()) << "a link is not followed";
  EXPECT_EQ(mode_of(wide), 0777u);
}

// Caps the size of files this process may write, as a full disk would, for one scope.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // The whole pair of limits is saved, and only the soft one is lowered below. An unprivileged
    // process may raise the soft limit back up to the hard one, but not a lowered hard one.
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_handler_ = signal(SIGXFSZ, SIG_IGN);  // so that writing past it fails with EFBIG
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() {
    // The limit goes back before the signal handler does, so there is no moment with the low limit
    // and a deadly signal together.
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
  // Declared outside the block so that the limit covers the save alone and is lifted before the
  // checks run.
  std::expected<void, std::string> stored;
  {
    // The new address is 27 characters longer than the old one, so four spare bytes let the write
    // begin and then fail part of the way through.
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
  // The child's result comes back through this pipe: channel[0] is the reading end, channel[1] the
  // writing end.
  int channel[2];
  if (pipe(channel) != 0) return "pipe failed";
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    constexpr uid_t nobody = 65534;
    // The group has to change first: once the user is no longer root, setgid would be refused.
    // When the tests already run unprivileged, nothing is changed.
    if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(2);
    auto stored = store_server_url(app, url);
    const std::string answer = stored ? "stored" : stored.error();
    const auto written = write(channel[1], answer.data(), answer.size());
    // Status 3 reports an answer not written in full, as 2 above reports a failed change of user.
    // The parent turns either into a text that no test expects.
    _exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 3);
  }
  // The parent must close its own writing end, or read would never report the end of the data and
  // the loop would wait for ever.
  close(channel[1]);
  std::string answer;
  char buffer[256];
  ssize_t count = 0;
  while ((count = read(channel[0], buffer, sizeof buffer)) > 0) answer.append(buffer, static_cast<std::size_t>(count));
  close(channel[0]);
  int status = 0;
  // Waited for after the pipe has been read to its end, so the child cannot be stuck on a full
  // pipe while the parent waits for it. This also collects the ended process.
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed with status " + std::to_string(status);
  return answer;
}

TEST_F(SettingsStore, FolderWithoutWritePermission) {
  put_file("{\n  \"server_url\": \"https://old.example\"\n}");
  const std::string old_content = read_bytes(file());
  // The enter permission for group and others (0711) lets the unprivileged child pass through to
  // the settings folder, so that the refusal comes from that folder.
  fs::permissions(temp_.path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
  // Readable and enterable by all but writable by nobody (0555), which is what stops a new file
  // from being made in it.
  fs::permissions(folder(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec);
  EXPECT_EQ(store_as_unprivileged_user(app_, "https://new.example"),
            "No se pudo guardar la configuración: Permission denied (os error 13)");
  // Gives the owner write permission back, without which an unprivileged run could not remove the
  // folder's contents afterwards.
  fs::permissions(folder(), fs::perms::owner_all);
  EXPECT_EQ(read_bytes(file()), old_content);
  EXPECT_EQ(entries(folder()), std::set<std::string>{"settings.json"});
}

}  // namespace
}  // namespace ivro
