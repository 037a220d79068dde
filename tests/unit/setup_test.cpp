/*
 * Runs run_setup against a fake shell and checks what start-up leaves behind: the window, the page
 * in it, the menu and the settings file. A test first writes the settings file or leaves it out,
 * then runs the setup, then reads the shell's labels. A usable http or https address leads to the
 * main window and other content to onboarding. A menu failure must not prevent the window, nor a
 * window failure the menu.
 */
#include "app/setup.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/settings_store.hpp"
#include "support/fake_shell.hpp"
#include "support/temp_dir.hpp"

namespace ivro {
namespace {

using testing::FakeShell;
using testing::TempDir;

class SetupTest : public ::testing::Test {
 protected:
  std::filesystem::path config_dir() const { return dir.path() / "config" / "com.veskastudio.ivro"; }
  std::filesystem::path settings_file() const { return config_dir() / "settings.json"; }

  void write_settings(const std::string& content) {
    std::filesystem::create_directories(config_dir());
    // ofstream does not create folders, hence the call above. Binary mode keeps \n as it is on
    // Windows, and the temporary stream closes at the end of the statement, so the content is
    // written out before run_setup reads it.
    std::ofstream(settings_file(), std::ios::binary) << content;
  }

  std::string read_settings() const {
    std::ifstream in(settings_file(), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }

  // Must stay above app, whose initialiser calls config_dir() and so needs dir already
  // constructed.
  TempDir dir;
  FakeShell app{config_dir()};
};

TEST_F(SetupTest, FirstRunOpensOnboardingAndLeavesTheConfigurationFolder) {
  ASSERT_FALSE(std::filesystem::exists(config_dir()));
  run_setup(app);
  EXPECT_EQ(app.labels(), std::vector<std::string>{"onboarding"});
  EXPECT_TRUE(std::filesystem::is_directory(config_dir()));
  EXPECT_FALSE(std::filesystem::exists(settings_file()));
  EXPECT_TRUE(app.menu().has_value());
}

TEST_F(SetupTest, StoredAddressOpensTheMainWindowOnIt) {
  write_settings("{\n  \"server_url\": \"  https://ivro.example.com:8443/ivro \"\n}");
  run_setup(app);
  ASSERT_EQ(app.labels(), std::vector<std::string>{"main"});
  EXPECT_EQ(std::get<shell::ExternalPage>(app.window("main")->options.content).url,
            "https://ivro.example.com:8443/ivro");
  EXPECT_TRUE(app.menu().has_value());
}

TEST_F(SetupTest, UnusableStoredTextFallsBackToOnboardingAndKeepsTheFile) {
  const std::string cases[] = {
      "{\n  \"server_url\": \"   \"\n}",
      "{\n  \"server_url\": \"ivro.example.com\"\n}",
      "{\n  \"server_url\": \"\"\n}",
      "not json",
  };
  for (const auto& content : cases) {
    SCOPED_TRACE(content);
    // A new shell for each round, as windows from earlier rounds would otherwise still be in
    // labels().
    FakeShell shell{config_dir()};
    write_settings(content);

    run_setup(shell);

    EXPECT_EQ(shell.labels(), std::vector<std::string>{"onboarding"});
    EXPECT_EQ(read_settings(), content) << "start-up never rewrites the settings";
  }
}

struct StoredScheme {
  std::string stored;
  // The address the main window opens on, or nothing when the onboarding window opens instead.
  std::optional<std::string> opened;
};

// Rows that open are compared in the parser's normalised form: scheme and host in lower case, the
// path's case and double slash kept, and https:ivro.example.com completed with its slashes.
TEST_F(SetupTest, OnlyAStoredWebAddressOpensTheMainWindow) {
  const StoredScheme table[] = {
      {"javascript:alert(document.cookie)", std::nullopt},
      {"data:text/html,<script>alert(1)</script>", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"ivro://localhost/index.html", std::nullopt},
      {"about:blank", std::nullopt},
      {"ftp://ivro.example.com/", std::nullopt},
      {"ws://ivro.example.com/", std::nullopt},
      {"mailto:soporte@ivro.example.com", std::nullopt},
      {"http://ivro.example.com:8080/ivro", "http://ivro.example.com:8080/ivro"},
      // Not what a save writes, but a web address all the same: it opens as it is.
      {"HTTP://IVRO.example.com/Inicio//", "http://ivro.example.com/Inicio//"},
      {"https:ivro.example.com", "https://ivro.example.com/"},
  };
  for (const auto& entry : table) {
    SCOPED_TRACE(entry.stored);
    // The address goes in unescaped, so a row must not hold a quote or a backslash.
    const std::string content = "{\n  \"server_url\": \"" + entry.stored + "\"\n}";
    write_settings(content);
    FakeShell shell{config_dir()};

    run_setup(shell);

    if (entry.opened) {
      ASSERT_EQ(shell.labels(), std::vector<std::string>{"main"});
      EXPECT_EQ(std::get<shell::ExternalPage>(shell.window("main")->options.content).url, *entry.opened);
    } else {
      EXPECT_EQ(shell.labels(), std::vector<std::string>{"onboarding"});
    }
    EXPECT_EQ(read_settings(), content) << "start-up never rewrites the settings";
  }
}

TEST_F(SetupTest, MenuFailureStillOpensTheFirstWindow) {
  app.fail_menu("sin menú");
  run_setup(app);
  EXPECT_EQ(app.labels(), std::vector<std::string>{"onboarding"});
  EXPECT_FALSE(app.menu().has_value());
}

TEST_F(SetupTest, WindowCreationFailureIsDropped) {
  // false has to come first: the file written in the second round stays in the folder, so the
  // other order would test the stored address twice.
  for (bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "stored address" : "no settings file");
    if (stored) write_settings("{\n  \"server_url\": \"https://ivro.example.com\"\n}");
    FakeShell shell{config_dir()};
    shell.fail_window_creation("no hay pantalla");
    run_setup(shell);
    EXPECT_TRUE(shell.labels().empty());
    EXPECT_TRUE(shell.menu().has_value());
  }
}

}  // namespace
}  // namespace ivro
