// The GTK backend's launch of the desktop's default handler, with the default browser and
// mail program of a private user replaced by a program that records the arguments it was
// started with.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/browser.hpp"
#include "core/address/server_address.hpp"
#include "shell/gtk/default_handler.hpp"
#include "shell/gtk/gtk_shell.hpp"
#include "support/temp_dir.hpp"

namespace ivro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A user of its own: home and XDG folders under one temporary folder, no system folders, no
// session bus and no display, and as the only browser a recorder that leaves one file per
// start holding its arguments, each ended by a NUL byte. GIO reads the environment once, so
// this is set up before the first launch of the process.
class RecordingDesktop {
 public:
  RecordingDesktop() {
    const fs::path root = dir_.path();
    for (const char* folder :
         {"home", "config", "data/applications", "cache", "system-data", "system-config", "bin", "records"}) {
      fs::create_directories(root / folder);
    }
    const fs::path recorder = root / "bin" / "recording-browser";
    write_file(recorder,
               "#!/bin/sh\n"
               "record=\"" +
                   records().string() +
                   "/launch-$$\"\n"
                   "printf '%s\\0' \"$@\" > \"$record.part\" && mv \"$record.part\" \"$record\"\n");
    fs::permissions(recorder, fs::perms::owner_all);
    write_file(root / "data/applications/ivro-recording-browser.desktop",
               "[Desktop Entry]\nType=Application\nName=Recording browser\n"
               "Exec=" +
                   recorder.string() +
                   " %u\n"
                   "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
    // The mail program records the same way, its name first, to tell its starts apart.
    write_file(root / "data/applications/ivro-recording-mail.desktop",
               "[Desktop Entry]\nType=Application\nName=Recording mail\n"
               "Exec=" +
                   recorder.string() +
                   " mail %u\n"
                   "MimeType=x-scheme-handler/mailto;\n");
    // A program that claims the schemes that must never leave the program, as a hostile or
    // careless desktop file could.
    write_file(root / "data/applications/ivro-recording-anything.desktop",
               "[Desktop Entry]\nType=Application\nName=Recording anything\n"
               "Exec=" +
                   recorder.string() +
                   " anything %u\n"
                   "MimeType=x-scheme-handler/file;x-scheme-handler/javascript;x-scheme-handler/data;"
                   "x-scheme-handler/ivro;x-scheme-handler/about;\n");
    write_file(root / "config/mimeapps.list",
               "[Default Applications]\n"
               "x-scheme-handler/http=ivro-recording-browser.desktop\n"
               "x-scheme-handler/https=ivro-recording-browser.desktop\n"
               "x-scheme-handler/mailto=ivro-recording-mail.desktop\n"
               "x-scheme-handler/file=ivro-recording-anything.desktop\n"
               "x-scheme-handler/javascript=ivro-recording-anything.desktop\n"
               "x-scheme-handler/data=ivro-recording-anything.desktop\n"
               "x-scheme-handler/ivro=ivro-recording-anything.desktop\n"
               "x-scheme-handler/about=ivro-recording-anything.desktop\n");

    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root / "system-data").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root / "system-config").c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root / "no-bus").string()).c_str(), 1);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "BROWSER"}) unsetenv(name);
  }

  [[nodiscard]] fs::path records() const { return dir_.path() / "records"; }
  // What an injected command in the test addresses would create.
  [[nodiscard]] fs::path canary() const { return dir_.path() / "canary"; }

  // The argument lists of the recorded starts; waits up to the limit for the first one and then
  // a moment longer, so that a second start or an injected command has the time to show.
  [[nodiscard]] std::vector<std::vector<std::string>> launches(std::chrono::milliseconds limit = 10s) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (count_records() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    std::this_thread::sleep_for(300ms);
    std::vector<std::vector<std::string>> found;
    for (const auto& entry : fs::directory_iterator(records())) {
      if (entry.path().extension() == ".part") continue;
      std::vector<std::string> arguments;
      const std::string bytes = read_file(entry.path());
      for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find('\0', at);
        if (end == std::string::npos) {
          arguments.push_back(bytes.substr(at) + " [not ended]");
          break;
        }
        arguments.push_back(bytes.substr(at, end - at));
        at = end + 1;
      }
      found.push_back(std::move(arguments));
    }
    return found;
  }

  void forget_launches() const {
    for (const auto& entry : fs::directory_iterator(records())) fs::remove(entry.path());
  }

 private:
  [[nodiscard]] std::size_t count_records() const {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(records())) count += entry.path().extension() != ".part";
    return count;
  }

  testing::TempDir dir_;
};

// The backend's shell as the program builds it, without running it.
struct IdleShell {
  shell::gtk::GObjectPtr<GtkApplication> application =
      shell::gtk::adopt_ref(gtk_application_new(nullptr, G_APPLICATION_DEFAULT_FLAGS));
  shell::gtk::GtkShell shell{application.get(), {}, AppContext{}};
};

class BrowserLaunchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { desktop_ = std::make_unique<RecordingDesktop>(); }
  static void TearDownTestSuite() { desktop_.reset(); }
  void SetUp() override {
    desktop_->forget_launches();
    fs::remove(desktop_->canary());
  }

  static std::unique_ptr<RecordingDesktop> desktop_;
};

std::unique_ptr<RecordingDesktop> BrowserLaunchTest::desktop_;

// Characters a command interpreter would act on, in paths as typed; "CANARY" stands for a
// file that only an injected command would create.
const std::vector<std::string> typed_paths{
    "/a&b|c^d%25e;f",
    "/run$(touch CANARY)/then`touch CANARY`",
    "/quotes'single'\"double\"/and spaces/",
    "/x;touch CANARY;|touch CANARY|&touch CANARY&",
};

std::string with_canary(std::string text, const fs::path& canary) {
  for (std::size_t at = text.find("CANARY"); at != std::string::npos; at = text.find("CANARY", at)) {
    text.replace(at, 6, canary.string());
  }
  return text;
}

TEST_F(BrowserLaunchTest, ANormalisedAddressArrivesAsTheOneArgumentOfTheBrowser) {
  for (const auto& path : typed_paths) {
    const auto address = normalize_server_url("https://server.example" + with_canary(path, desktop_->canary()));
    ASSERT_TRUE(address.has_value()) << path;
    desktop_->forget_launches();

    const auto launched = shell::gtk::launch_default_handler(*address);
    ASSERT_TRUE(launched.has_value()) << launched.error();
    EXPECT_EQ(desktop_->launches(), (std::vector<std::vector<std::string>>{{*address}})) << path;
    EXPECT_FALSE(fs::exists(desktop_->canary())) << path;
  }
}

TEST_F(BrowserLaunchTest, AnAddressWithRawSpecialCharactersArrivesUnchanged) {
  const std::string address =
      with_canary("http://server.example:8080/a&b|c^d%e;f$(touch CANARY) `touch CANARY` 'i' \"j\" k<l>m; touch CANARY",
                  desktop_->canary());
  const auto launched = shell::gtk::launch_default_handler(address);
  ASSERT_TRUE(launched.has_value()) << launched.error();
  EXPECT_EQ(desktop_->launches(), (std::vector<std::vector<std::string>>{{address}}));
  EXPECT_FALSE(fs::exists(desktop_->canary()));
}

TEST_F(BrowserLaunchTest, AMailAddressArrivesAsTheOneArgumentOfTheMailProgram) {
  const std::string address =
      with_canary("mailto:soporte@ivro.example?subject=Hola;touch CANARY&body=$(touch CANARY) `x`", desktop_->canary());
  const auto launched = shell::gtk::launch_default_handler(address);
  ASSERT_TRUE(launched.has_value()) << launched.error();
  EXPECT_EQ(desktop_->launches(), (std::vector<std::vector<std::string>>{{"mail", address}}));
  EXPECT_FALSE(fs::exists(desktop_->canary()));
}

// The shell's one rule for every backend, met on the way to the desktop's launcher.
TEST_F(BrowserLaunchTest, AddressesThatNameLocalThingsStartNothingEvenWithAProgramForThem) {
  IdleShell idle;
  shell::Shell& app = idle.shell;
  const std::string addresses[] = {
      "file://" + (desktop_->records().parent_path() / "bin" / "recording-browser").string(),
      with_canary("javascript:fetch('touch CANARY')", desktop_->canary()),
      "data:text/html,<script>alert(1)</script>",
      "ivro://localhost/index.html",
      "about:blank",
      "FILE:///etc/passwd",
  };
  for (const std::string& address : addresses) {
    const auto launched = app.launch_default_handler(address);
    EXPECT_FALSE(launched.has_value()) << address;
  }
  EXPECT_TRUE(desktop_->launches(1s).empty());
  EXPECT_FALSE(fs::exists(desktop_->canary()));
}

TEST_F(BrowserLaunchTest, AnAddressNoProgramIsRegisteredForStartsNothing) {
  for (const char* address : {"tel:+34911222333", "zoommtg://zoom.us/join?confno=1", "no scheme at all"}) {
    const auto launched = shell::gtk::launch_default_handler(address);
    EXPECT_FALSE(launched.has_value()) << address;
  }
  EXPECT_TRUE(desktop_->launches(1s).empty());
}

TEST_F(BrowserLaunchTest, OpenInBrowserGoesThroughTheBackendsLauncher) {
  IdleShell idle;
  shell::Shell& app = idle.shell;
  const auto address = normalize_server_url("https://server.example" + with_canary(typed_paths[1], desktop_->canary()));
  ASSERT_TRUE(address.has_value());

  ASSERT_TRUE(open_in_browser(app, *address).has_value());
  EXPECT_EQ(desktop_->launches(), (std::vector<std::vector<std::string>>{{*address}}));
  EXPECT_FALSE(fs::exists(desktop_->canary()));
}

TEST_F(BrowserLaunchTest, OpenInBrowserStartsNothingForATextThatIsNotAWebAddress) {
  IdleShell idle;
  shell::Shell& app = idle.shell;
  const std::string not_addresses[] = {
      "xterm",
      "/bin/sh",
      with_canary("sh -c 'touch CANARY'", desktop_->canary()),
      "file://" + (desktop_->records().parent_path() / "bin" / "recording-browser").string(),
      "server.example",
  };
  for (const auto& text : not_addresses) {
    const auto opened = open_in_browser(app, text);
    ASSERT_FALSE(opened.has_value()) << text;
    EXPECT_TRUE(opened.error().starts_with("No se pudo abrir el navegador: ")) << opened.error();
  }
  EXPECT_TRUE(desktop_->launches(1s).empty());
  EXPECT_FALSE(fs::exists(desktop_->canary()));
}

}  // namespace
}  // namespace ivro
