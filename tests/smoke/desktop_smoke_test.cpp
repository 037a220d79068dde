// The real program, started as a user would start it: without a display it stops with its
// message; on a display (the test runs under xvfb-run) it shows its first window, with the
// program's icon, and ends with status 0 when "Salir" is chosen from the menu.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <expected>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "embedded/icon.hpp"
#include "shell/gtk/png_image.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A child process whose standard output and error go to files.
class Process {
 public:
  Process(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& output_dir,
          const std::string& name)
      : stdout_path_(output_dir / (name + ".out")), stderr_path_(output_dir / (name + ".err")) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdout_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderr_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> vars;
    for (const auto& var : env) vars.push_back(const_cast<char*>(var.c_str()));
    vars.push_back(nullptr);
    spawned_ = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), vars.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process() {
    if (spawned_ && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  [[nodiscard]] bool spawned() const { return spawned_; }
  [[nodiscard]] pid_t pid() const { return pid_; }

  // The exit status, or nothing when the process has not ended within the time (or was killed).
  std::optional<int> wait_for_exit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (spawned_ && !status_) {
      int raw = 0;
      if (waitpid(pid_, &raw, WNOHANG) == pid_) {
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        break;
      }
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(50ms);
    }
    return status_;
  }

  [[nodiscard]] std::string output() const { return read_file(stdout_path_); }
  [[nodiscard]] std::string errors() const { return read_file(stderr_path_); }

 private:
  fs::path stdout_path_;
  fs::path stderr_path_;
  pid_t pid_ = 0;
  bool spawned_ = false;
  std::optional<int> status_;
};

std::string env_entry(const char* name) {
  const char* value = std::getenv(name);
  return std::string(name) + "=" + (value == nullptr ? "" : value);
}

class DesktopSmokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"home", "config", "data", "cache"}) fs::create_directories(temp_.path() / folder);
  }

  // Only the folders of a fresh user: nothing of the machine's own profile is read or written.
  // The sanitizer settings of the test run go along to the program.
  [[nodiscard]] std::vector<std::string> user_env() const {
    return {env_entry("PATH"),
            env_entry("ASAN_OPTIONS"),
            env_entry("UBSAN_OPTIONS"),
            "HOME=" + (temp_.path() / "home").string(),
            "XDG_CONFIG_HOME=" + (temp_.path() / "config").string(),
            "XDG_DATA_HOME=" + (temp_.path() / "data").string(),
            "XDG_CACHE_HOME=" + (temp_.path() / "cache").string()};
  }

  [[nodiscard]] std::vector<std::string> display_env() const {
    std::vector<std::string> env = user_env();
    env.push_back(env_entry("DISPLAY"));
    env.push_back(env_entry("XAUTHORITY"));
    return env;
  }

  [[nodiscard]] int run_tool(const std::vector<std::string>& argv, const std::string& name) const {
    Process tool(argv, display_env(), temp_.path(), name);
    if (!tool.spawned()) return -1;
    return tool.wait_for_exit(40s).value_or(-1);
  }

  // What the tool printed, or what went wrong.
  [[nodiscard]] std::expected<std::string, std::string> tool_output(const std::vector<std::string>& argv,
                                                                    const std::string& name) const {
    Process tool(argv, display_env(), temp_.path(), name);
    if (!tool.spawned()) return std::unexpected(argv[0] + " could not be started");
    const auto status = tool.wait_for_exit(40s);
    if (status != 0) {
      return std::unexpected(argv[0] + " ended with " + (status ? std::to_string(*status) : "no status") + ": " +
                             tool.errors());
    }
    return tool.output();
  }

  // The ids of the program's visible windows that an xdotool search finds, once it finds at
  // least `count`. xdotool gives up with an X error when any window closes while it walks the
  // tree (the web view opens and drops helper windows at start), so the search is asked again
  // until the windows are there. A failure carries what the program wrote on its error stream.
  [[nodiscard]] std::expected<std::vector<std::string>, std::string> visible_windows(
      const Process& program, const std::vector<std::string>& search, std::size_t count) const {
    std::vector<std::string> argv{"xdotool", "search", "--onlyvisible"};
    argv.insert(argv.end(), search.begin(), search.end());
    const auto deadline = std::chrono::steady_clock::now() + 40s;
    std::string last_failure;
    while (std::chrono::steady_clock::now() < deadline) {
      const auto found = tool_output(argv, "search");
      if (found) {
        std::vector<std::string> ids;
        std::istringstream lines(*found);
        for (std::string id; std::getline(lines, id);) ids.push_back(id);
        if (ids.size() >= count) return ids;
        last_failure = std::to_string(ids.size()) + " found";
      } else {
        last_failure = found.error();
      }
      std::this_thread::sleep_for(200ms);
    }
    return std::unexpected("fewer than " + std::to_string(count) + " visible windows: " + last_failure +
                           "\nprogram: " + program.errors());
  }

  [[nodiscard]] std::expected<std::string, std::string> program_window(const Process& program) const {
    auto ids = visible_windows(program, {"--name", "^IVRO$"}, 1);
    if (!ids) return std::unexpected(ids.error());
    return ids->front();
  }

  ivro::testing::TempDir temp_;
};

TEST_F(DesktopSmokeTest, WithoutDisplayStopsWithStatus101AndTheMessage) {
  Process program({IVRO_DESKTOP_BINARY}, user_env(), temp_.path(), "program");
  ASSERT_TRUE(program.spawned());
  EXPECT_EQ(program.wait_for_exit(60s), 101);
  EXPECT_EQ(program.errors(), "error al ejecutar IVRO Desktop: cannot open display: \n");
  EXPECT_EQ(program.output(), "");
}

TEST_F(DesktopSmokeTest, ShowsItsWindowAndEndsWhenSalirIsChosen) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  Process program({IVRO_DESKTOP_BINARY}, display_env(), temp_.path(), "program");
  ASSERT_TRUE(program.spawned());

  const auto window = program_window(program);
  ASSERT_TRUE(window.has_value()) << window.error();
  EXPECT_FALSE(program.wait_for_exit(2s).has_value()) << "the program ended on its own: " << program.errors();

  // F10 opens the first menu ("IVRO"); Up wraps to its last item, "Salir". The page sees every
  // key before the menu bar does, so the menu opens only once the page has let F10 go: the
  // other keys wait for the menu's window, which then holds the keyboard.
  ASSERT_EQ(run_tool({"xdotool", "key", "F10"}, "key"), 0);
  const auto with_menu = visible_windows(program, {"--pid", std::to_string(program.pid())}, 2);
  ASSERT_TRUE(with_menu.has_value()) << with_menu.error();
  ASSERT_EQ(run_tool({"xdotool", "key", "Up", "Return"}, "key"), 0);
  EXPECT_EQ(program.wait_for_exit(30s), 0) << program.errors();
  EXPECT_EQ(program.output(), "");

  // The web profile lives in this application's own data and cache folders.
  EXPECT_TRUE(fs::exists(temp_.path() / "data" / "com.veskastudio.ivro" / "cookies.sqlite"));
  EXPECT_TRUE(fs::is_directory(temp_.path() / "cache" / "com.veskastudio.ivro"));
}

// The numbers of an xprop line "NAME = n, n, ...".
std::vector<std::uint32_t> property_numbers(const std::string& line) {
  std::vector<std::uint32_t> numbers;
  std::istringstream values(line.substr(line.find('=') + 1));
  std::string value;
  while (std::getline(values, value, ',')) numbers.push_back(static_cast<std::uint32_t>(std::stoul(value)));
  return numbers;
}

TEST_F(DesktopSmokeTest, ItsWindowCarriesTheProgramIcon) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  Process program({IVRO_DESKTOP_BINARY}, display_env(), temp_.path(), "program");
  ASSERT_TRUE(program.spawned());

  const auto window = program_window(program);
  ASSERT_TRUE(window.has_value()) << window.error();
  // As numbers: width, height, then one ARGB word a pixel, top row first; xprop reads only
  // the first 250,000 bytes of a property unless told otherwise.
  const auto property = tool_output(
      {"xprop", "-len", "4194304", "-id", *window, "-notype", "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"}, "xprop");
  ASSERT_TRUE(property.has_value()) << property.error();
  ASSERT_NE(property->find("_NET_WM_ICON = "), std::string::npos) << "no icon on the window: " << *property;
  const auto numbers = property_numbers(*property);

  const auto expected = ivro::shell::gtk::decode_png(ivro::embedded::icon_png());
  ASSERT_TRUE(expected.has_value());
  ASSERT_EQ(numbers.size(), 2 + std::size_t{expected->width} * expected->height);
  EXPECT_EQ(numbers[0], expected->width);
  EXPECT_EQ(numbers[1], expected->height);
  std::size_t differing = 0;
  for (std::size_t i = 0; i + 2 < numbers.size(); ++i) {
    const auto* rgba = &expected->rgba[i * 4];
    const std::uint32_t argb = (std::uint32_t{rgba[3]} << 24U) | (std::uint32_t{rgba[0]} << 16U) |
                               (std::uint32_t{rgba[1]} << 8U) | std::uint32_t{rgba[2]};
    if (numbers[i + 2] != argb) ++differing;
  }
  EXPECT_EQ(differing, 0U) << "pixels of the window's icon differ from the program's icon";
}

}  // namespace
