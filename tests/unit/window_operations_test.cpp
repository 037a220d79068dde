/*
 * Runs the three functions that open the program's windows against a FakeShell, which records the
 * windows, scripts, navigations and focus requests it gets. The first show_main_window creates the
 * window, and later calls move it by script; the onboarding and settings windows are created once
 * and then only focused. A refused address or a failed creation comes back as the error text and
 * leaves the shell as it was. Tests that need an empty shell for each row build their own instead
 * of using the fixture's.
 */
#include "app/window_operations.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <utility>

#include "core/url/url.hpp"
#include "support/fake_shell.hpp"
#include "support/temp_dir.hpp"

namespace ivro {
namespace {

using testing::FakeShell;
using testing::TempDir;

class WindowOperationsTest : public ::testing::Test {
 protected:
  // Declared before the shell, which takes its path while being constructed; members are built in
  // this order and destroyed in reverse, so the directory also outlives the shell.
  TempDir dir;
  FakeShell app{dir.path() / "config"};
};

using Opener = std::function<std::expected<void, std::string>(shell::Shell&)>;

// One row of the settings table. The label serves three times: as the trace of a failure, as the
// one label the shell must hold, and as the key for looking the window up.
struct ExpectedWindow {
  std::string label;
  Opener open;
  std::string title;
  shell::WindowContent content;
  shell::Size inner_size;
  shell::Size min_inner_size;
  bool resizable;
  bool centered;
  std::string owner;
};

// Turns the content into text, so that a mismatch prints readably. The prefix keeps a page of the
// program and an external address apart even if their texts were equal. Content of another kind
// would make std::get throw.
std::string describe(const shell::WindowContent& content) {
  if (const auto* page = std::get_if<shell::AppPage>(&content)) return "app page " + page->path;
  return "external " + std::get<shell::ExternalPage>(content).url;
}

TEST_F(WindowOperationsTest, EachWindowIsCreatedWithItsSettings) {
  const ExpectedWindow table[] = {
      {"main",
       [](shell::Shell& a) { return show_main_window(a, "https://ivro.example.com"); },
       "IVRO",
       // The window gets the parsed address, not the text as typed.
       shell::ExternalPage{"https://ivro.example.com/"},
       {1280, 820},
       {900, 600},
       true,
       false,
       ""},
      {"onboarding",
       open_onboarding_window,
       "IVRO",
       shell::AppPage{"index.html"},
       {540, 700},
       {440, 620},
       false,
       true,
       ""},
      {"settings",
       open_settings_window,
       "IVRO \u00b7 Cambiar servidor",
       shell::AppPage{"index.html"},
       {540, 700},
       {440, 620},
       false,
       true,
       // The settings window is a dialog of the server's window.
       "main"},
  };
  for (const auto& expected : table) {
    SCOPED_TRACE(expected.label);
    // A new shell for each row, so that the list of labels must be exactly the one window just
    // opened. It also means that the settings window opens here although its owner "main" does not
    // exist.
    TempDir fresh;
    FakeShell shell{fresh.path()};
    auto result = expected.open(shell);
    ASSERT_TRUE(result.has_value()) << result.error();
    // Has to stop the test on a mismatch, because the next line dereferences the window found
    // under this label.
    ASSERT_EQ(shell.labels(), std::vector<std::string>{expected.label});
    const auto& options = shell.window(expected.label)->options;
    EXPECT_EQ(options.title, expected.title);
    EXPECT_EQ(describe(options.content), describe(expected.content));
    EXPECT_EQ(options.inner_size, expected.inner_size);
    EXPECT_EQ(options.min_inner_size, expected.min_inner_size);
    EXPECT_EQ(options.resizable, expected.resizable);
    EXPECT_EQ(options.centered, expected.centered);
    EXPECT_EQ(options.owner, expected.owner);
  }
}

// Takes the navigation script apart and reads the literal back: the address must come out
// whole, so nothing in it can close the string and run as script.
std::string navigated_address(const std::string& script) {
  const std::string head = "window.location.replace(";
  const std::string tail = ");";
  EXPECT_TRUE(script.starts_with(head) && script.ends_with(tail)) << script;
  return nlohmann::json::parse(script.substr(head.size(), script.size() - head.size() - tail.size()))
      .get<std::string>();
}

TEST_F(WindowOperationsTest, OpenMainWindowIsMovedByScriptWithTheTextExactlyAsPassed) {
  // Creates the window, so that the second call finds it open and has to go by script.
  ASSERT_TRUE(show_main_window(app, "https://old.example.com").has_value());
  // Holds what could break a string literal in a script: a quote, a backslash, a line break, a
  // closing script tag, U+2028, and a quote followed by ");" that would end the call early.
  const std::string hostile = "https://ivro.example.com/a\"b\\c\nd</script>\u2028e?q=\");alert(1);(\"";
  ASSERT_TRUE(url::parse(hostile).has_value()) << "the case must be an address the parser accepts";

  auto result = show_main_window(app, hostile);

  ASSERT_TRUE(result.has_value()) << result.error();
  const auto* main = app.window("main");
  ASSERT_EQ(main->scripts.size(), 1u);
  // The quotes, the backslash and the line break are escaped as in JSON; the script tag and U+2028
  // go through unchanged.
  EXPECT_EQ(main->scripts[0],
            "window.location.replace(\"https://ivro.example.com/a\\\"b\\\\c\\nd</script>\u2028e?q=\\\");alert(1);"
            "(\\\"\");");
  EXPECT_EQ(navigated_address(main->scripts[0]), hostile);
  // The shell recognises the load by the parsed form, which is what the web view reports.
  EXPECT_EQ(main->navigations, std::vector<shell::ScriptNavigation>{shell::LoadAddress{url::parse(hostile)->href()}});
  // The recorded options still hold the address the window was created with, which shows that it
  // was moved and not made anew.
  EXPECT_EQ(std::get<shell::ExternalPage>(main->options.content).url, "https://old.example.com/");
  EXPECT_EQ(main->focus_requests, 0) << "navigation never raises the window";
  EXPECT_EQ(app.windows_created(), 1);
}

TEST_F(WindowOperationsTest, TheSameAddressAgainStillNavigates) {
  ASSERT_TRUE(show_main_window(app, "https://ivro.example.com").has_value());
  ASSERT_TRUE(show_main_window(app, "https://ivro.example.com").has_value());
  ASSERT_TRUE(show_main_window(app, "https://ivro.example.com").has_value());
  // Three calls give two scripts, because the first one created the window. The script carries the
  // text as passed, without the final slash that the parsed form has.
  EXPECT_EQ(app.window("main")->scripts,
            std::vector<std::string>(2, R"(window.location.replace("https://ivro.example.com");)"));
  EXPECT_EQ(app.windows_created(), 1);
}

TEST_F(WindowOperationsTest, TextThatIsNotAnAbsoluteUrlOpensNothing) {
  for (std::string_view text : {"ivro.example.com", "", "   ", "/relative/path", "http://"}) {
    SCOPED_TRACE(text);
    // Parsed here too, so that the expected message can be built from the parser's own reason and
    // not from a copy of its wording.
    auto parsed = url::parse(text);
    ASSERT_FALSE(parsed.has_value());
    auto result = show_main_window(app, text);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "URL inválida: " + parsed.error());
  }
  // The rows share one shell, so a window opened by any of them would still show here.
  EXPECT_TRUE(app.labels().empty());
}

TEST_F(WindowOperationsTest, AddressOfAnotherSchemeOpensNothing) {
  // The second column is the scheme as the message must name it, in lower case even where the
  // address was typed as "JavaScript:". These addresses all parse, so the refusal comes from the
  // scheme check and not from the parser.
  const std::pair<std::string_view, std::string_view> table[] = {
      {"javascript:alert(document.cookie)", "javascript"},
      {"JavaScript:alert(1)", "javascript"},
      {"data:text/html,<script>alert(1)</script>", "data"},
      {"file:///etc/passwd", "file"},
      {"ivro://localhost/index.html", "ivro"},
      {"about:blank", "about"},
      {"blob:https://ivro.example.com/0", "blob"},
      {"ftp://ivro.example.com/", "ftp"},
      {"wss://ivro.example.com/", "wss"},
      {"view-source:https://ivro.example.com/", "view-source"},
  };
  for (const auto& [text, scheme] : table) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(url::parse(text).has_value()) << "the case must be an address the parser accepts";
    auto result = show_main_window(app, text);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "URL inválida: el esquema " + std::string(scheme) + " no es http ni https");
  }
  EXPECT_TRUE(app.labels().empty());
}

TEST_F(WindowOperationsTest, WebAddressesInAnySpellingOfTheirSchemeAreShown) {
  // The scheme is judged after parsing, which lowers its case and accepts "http:" without the two
  // slashes.
  for (std::string_view text : {"http://ivro.example.com", "HTTPS://ivro.example.com", "hTtP:ivro.example.com"}) {
    SCOPED_TRACE(text);
    TempDir fresh;
    FakeShell shell{fresh.path()};
    auto result = show_main_window(shell, text);
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(shell.labels(), std::vector<std::string>{"main"});
  }
}

TEST_F(WindowOperationsTest, InvalidUrlLeavesTheOpenMainWindowAlone) {
  ASSERT_TRUE(show_main_window(app, "https://ivro.example.com").has_value());
  EXPECT_FALSE(show_main_window(app, "ivro.example.com").has_value());
  EXPECT_FALSE(show_main_window(app, "javascript:alert(1)").has_value());
  // Both refusals come before the open window is touched: either call, had it been accepted, would
  // have left a script here.
  EXPECT_TRUE(app.window("main")->scripts.empty());
}

TEST_F(WindowOperationsTest, CreationFailureReturnsTheShellsDescription) {
  // Stays in force for all three openers, so each of them meets the same failure.
  app.fail_window_creation("no hay pantalla");
  const Opener openers[] = {[](shell::Shell& a) { return show_main_window(a, "https://ivro.example.com"); },
                            open_onboarding_window, open_settings_window};
  for (const auto& open : openers) {
    auto result = open(app);
    ASSERT_FALSE(result.has_value());
    // The shell's text is passed on as it is, without the "URL inválida: " that a refused address
    // gets.
    EXPECT_EQ(result.error(), "no hay pantalla");
  }
  EXPECT_TRUE(app.labels().empty());
}

TEST_F(WindowOperationsTest, PageWindowOpenedAgainIsOnlyFocused) {
  for (const Opener& open : {Opener{open_settings_window}, Opener{open_onboarding_window}}) {
    TempDir fresh;
    FakeShell shell{fresh.path()};
    ASSERT_TRUE(open(shell).has_value());
    // Copied from the shell, since the openers do not tell which label they use.
    const std::string label = shell.labels().front();
    SCOPED_TRACE(label);
    EXPECT_EQ(shell.window(label)->focus_requests, 0) << "a new window takes the focus by itself";

    ASSERT_TRUE(open(shell).has_value());
    ASSERT_TRUE(open(shell).has_value());

    EXPECT_EQ(shell.windows_created(), 1);
    // Opened three times: the first call created the window, and the other two asked for the
    // focus.
    EXPECT_EQ(shell.window(label)->focus_requests, 2);
    EXPECT_TRUE(shell.window(label)->scripts.empty()) << "the page is neither reloaded nor rebuilt";
  }
}

TEST_F(WindowOperationsTest, PageWindowsAreIndependentOfEachOther) {
  ASSERT_TRUE(open_onboarding_window(app).has_value());
  ASSERT_TRUE(open_settings_window(app).has_value());
  EXPECT_EQ(app.labels(), (std::vector<std::string>{"onboarding", "settings"}));
  // Neither call may take the other's window for its own; if the second had, it would show as a
  // focus request here and a label would be missing above.
  EXPECT_EQ(app.window("onboarding")->focus_requests, 0);
  EXPECT_EQ(app.window("settings")->focus_requests, 0);
}

}  // namespace
}  // namespace ivro
