/*
 * Runs menu events against a fake shell and checks what they leave behind: scripts sent to
 * windows, navigations, focus requests, windows created and addresses launched. handle_menu_event
 * returns nothing that the tests use, so these records are the only evidence. Tests open windows
 * or store an address first, send an id, and then read the records. Those that depend on which
 * windows are open go through all eight combinations, each with a fresh shell so that nothing
 * carries over.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/menu.hpp"
#include "core/settings/settings.hpp"
#include "ivro/identity.hpp"
#include "support/fake_shell.hpp"
#include "support/manifest.hpp"
#include "support/temp_dir.hpp"

namespace ivro {
namespace {

using namespace std::literals;
using testing::FakeShell;
using testing::TempDir;

// The position is the bit number in window_combinations. A fourth label would also need the limits
// 8 and 3 there raised to 16 and 4.
const std::vector<std::string> all_labels = {"main", "onboarding", "settings"};

// Every combination of open windows, as the labels that are open.
std::vector<std::vector<std::string>> window_combinations() {
  std::vector<std::vector<std::string>> result;
  // Each bit of the mask stands for one label. Mask 5, binary 101, gives main and settings; mask 0
  // gives the case with no window open.
  for (unsigned mask = 0; mask < 8; ++mask) {
    std::vector<std::string> open;
    for (unsigned bit = 0; bit < 3; ++bit) {
      if ((mask & (1u << bit)) != 0) open.push_back(all_labels[bit]);
    }
    result.push_back(open);
  }
  return result;
}

// Names the combination in failure messages, such as "open: main settings", or just "open:" when
// there is none.
std::string joined(const std::vector<std::string>& labels) {
  std::string text = "open:";
  for (const auto& label : labels) text += " " + label;
  return text;
}

// GoogleTest builds a new fixture for each test, so the directory and the shell start out fresh
// every time.
class MenuActionsTest : public ::testing::Test {
 protected:
  void open_windows(FakeShell& shell, const std::vector<std::string>& labels) {
    for (const auto& label : labels) {
      // ASSERT_TRUE leaves only this helper, not the test that called it, and it compiles only in
      // functions that return void.
      ASSERT_TRUE(shell.open_page_window(label, label));
    }
  }

  void store_address(const std::string& address) {
    auto path = settings::settings_path(app.config_dir());
    ASSERT_TRUE(path.has_value()) << path.error();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the next menu event reads it. Opening it also truncates it, so a second call replaces
    // the stored address.
    std::ofstream(*path, std::ios::binary) << nlohmann::json{{"server_url", address}}.dump(2);
  }

  // Scripts each open window received, by label.
  static std::map<std::string, std::vector<std::string>> scripts_by_window(const FakeShell& shell) {
    std::map<std::string, std::vector<std::string>> result;
    // A window that received nothing still gets an entry with an empty list, so comparing the maps
    // also shows a window too many or too few.
    for (const auto& label : shell.labels()) result[label] = shell.window(label)->scripts;
    return result;
  }

  // Must be declared before the shell, which takes its path. Members are destroyed in reverse
  // order, so the directory also outlives the shell that uses it.
  TempDir dir;
  FakeShell app{dir.path() / identity::identifier};
};

// The version message's two lines, with the version and the maker's notice as manifest/app.json
// gives them.
std::expected<std::pair<std::string, std::string>, std::string> about_lines() {
  const auto version = testing::manifest_text("version");
  if (!version) return std::unexpected(version.error());
  const auto notice = testing::manifest_text("makerNotice");
  if (!notice) return std::unexpected(notice.error());
  return std::pair{"IVRO Desktop V" + *version, *notice};
}

TEST_F(MenuActionsTest, ScriptsGoToTheRightWindowForEveryCombination) {
  const auto lines = about_lines();
  ASSERT_TRUE(lines.has_value()) << lines.error();
  // The doubled backslash puts the two characters \n into the script, where JavaScript turns them
  // into a line feed. A raw line feed would end the string literal and break the script.
  const std::string about_script = "alert(\"" + lines->first + "\\n" + lines->second + "\");";
  for (const auto& open : window_combinations()) {
    SCOPED_TRACE(joined(open));
    auto is_open = [&](const std::string& label) { return std::ranges::find(open, label) != open.end(); };

    for (std::string_view id : {"reload", "about"}) {
      // A new shell for each id, or the script from the reload would still be there when the
      // version message is checked.
      TempDir fresh;
      FakeShell shell{fresh.path()};
      open_windows(shell, open);

      handle_menu_event(shell, id);

      std::map<std::string, std::vector<std::string>> expected;
      for (const auto& label : open) expected[label] = {};
      if (id == "reload" && is_open("main")) {
        expected["main"] = {"window.location.reload()"};
      } else if (id == "about") {
        // Only one window shows the message: main if it is open, else onboarding. With onboarding
        // and settings open it goes to onboarding; with settings alone, to nobody.
        if (is_open("main")) {
          expected["main"] = {about_script};
        } else if (is_open("onboarding")) {
          expected["onboarding"] = {about_script};
        }
      }
      EXPECT_EQ(scripts_by_window(shell), expected) << id;
      // Only the reload is a load the shell must see through; the version message moves nothing.
      for (const auto& label : open) {
        const auto& navigations = shell.window(label)->navigations;
        const bool reloaded = id == "reload" && label == "main";
        // One navigation is recorded per script. For the version message that entry is a default
        // ScriptNavigation, and a window without scripts has none.
        EXPECT_EQ(navigations, reloaded ? std::vector<shell::ScriptNavigation>{shell::ReloadPage{}}
                                        : std::vector<shell::ScriptNavigation>(expected[label].size()))
            << id << " in " << label;
      }
      EXPECT_EQ(shell.windows_created(), static_cast<int>(open.size())) << id;
    }
  }
}

TEST_F(MenuActionsTest, AboutMessageCarriesVersionAndNoticeOnTwoLines) {
  open_windows(app, {"main"});
  handle_menu_event(app, "about");
  const std::string& script = app.window("main")->scripts.at(0);
  ASSERT_TRUE(script.starts_with("alert(") && script.ends_with(");")) << script;
  // Drops the 6 characters of the call's opening and the 2 that close it, which leaves the quoted
  // argument to be read as JSON. For alert("x"); with its 11 characters, 3 are left: the x and its
  // quotes.
  auto message = nlohmann::json::parse(script.substr(6, script.size() - 8)).get<std::string>();
  const auto lines = about_lines();
  ASSERT_TRUE(lines.has_value()) << lines.error();
  EXPECT_EQ(message, lines->first + "\n" + lines->second);
  EXPECT_NE(script.find("\\n"), std::string::npos) << "the line feed travels escaped";
}

TEST_F(MenuActionsTest, ChangeOpensTheSettingsWindowOrOnlyFocusesIt) {
  for (const auto& open : window_combinations()) {
    SCOPED_TRACE(joined(open));
    TempDir fresh;
    FakeShell shell{fresh.path()};
    open_windows(shell, open);
    const bool settings_was_open = std::ranges::find(open, "settings") != open.end();

    handle_menu_event(shell, "change");

    ASSERT_NE(shell.window("settings"), nullptr);
    // With main and onboarding open, the count goes from 2 to 3 and nothing is focused. With
    // settings among the open ones the count stays and the window gets one focus request.
    EXPECT_EQ(shell.windows_created(), static_cast<int>(open.size()) + (settings_was_open ? 0 : 1));
    EXPECT_EQ(shell.window("settings")->focus_requests, settings_was_open ? 1 : 0);
    if (!settings_was_open) {
      EXPECT_EQ(shell.window("settings")->options.title, "IVRO \u00b7 Cambiar servidor");
    }
    for (const auto& [label, scripts] : scripts_by_window(shell)) EXPECT_TRUE(scripts.empty()) << label;
  }
}

TEST_F(MenuActionsTest, OpenLaunchesTheStoredAddressOnly) {
  handle_menu_event(app, "open");
  EXPECT_TRUE(app.launched().empty()) << "no stored address, nothing to open";

  store_address("https://ivro.example.com:8443/ivro");
  handle_menu_event(app, "open");
  EXPECT_EQ(app.launched(), std::vector<std::string>{"https://ivro.example.com:8443/ivro"});
  EXPECT_TRUE(app.labels().empty());
}

TEST_F(MenuActionsTest, OpenIgnoresEveryFailure) {
  store_address("calc.exe");
  handle_menu_event(app, "open");
  EXPECT_TRUE(app.launched().empty()) << "a stored text that is no web address starts nothing";

  store_address("https://ivro.example.com");
  // The address is a good one this time, so the launch is really tried. Its error must neither be
  // recorded as a launch nor open a window.
  app.fail_launch("no hay navegador");
  handle_menu_event(app, "open");
  EXPECT_TRUE(app.launched().empty());
  EXPECT_TRUE(app.labels().empty());
}

TEST_F(MenuActionsTest, OnlyTheExactIdsDoAnything) {
  // All windows are open and an address is stored, so an id taken by mistake for a real one would
  // leave a trace.
  open_windows(app, all_labels);
  store_address("https://ivro.example.com");
  // The sv suffix keeps the full length: "about\0" has six characters and differs from "about",
  // while a plain C string would end at the zero.
  for (std::string_view id : {""sv, "Change"sv, "RELOAD"sv, "Open"sv, "About"sv, "change "sv, " reload"sv, "open\n"sv,
                              "abouts"sv, "abou"sv, "about\0"sv, "quit"sv, "undo"sv, "select_all"sv, "cambiar"sv}) {
    // Written as JSON so that the line feed and the zero character show up as escapes in the
    // failure message.
    SCOPED_TRACE(nlohmann::json(std::string(id)).dump());
    handle_menu_event(app, id);
    EXPECT_EQ(app.windows_created(), 3);
    for (const auto& label : all_labels) {
      EXPECT_TRUE(app.window(label)->scripts.empty()) << label;
      EXPECT_EQ(app.window(label)->focus_requests, 0) << label;
    }
    EXPECT_TRUE(app.launched().empty());
  }
}

}  // namespace
}  // namespace ivro
