/*
 * Checks the window handling that backends share, from both sides. The program's side creates,
 * focuses, closes and scripts windows by label; reports() stands for the backend's side, which
 * tells the set of menu choices, page messages, links and destroyed windows. The tests call both
 * directly on a FakeShell, so there is no event loop: closes that were asked for wait until
 * run_pending_closes. Whether the program should end is read from quit_requested.
 */
#include "shell/window_set.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/fake_shell.hpp"
#include "support/temp_dir.hpp"

namespace ivro::shell {
namespace {

using nlohmann::json;
using testing::FakeShell;

// Has one item of each kind: a custom one, a separator, and standard ones for quitting and
// editing. A test below counts its two menus.
const MenuBar menu{{
    {"Archivo",
     {CustomMenuItem{"reload", "Recargar", true}, MenuSeparator{}, StandardMenuItem{StandardAction::quit, "Salir"}}},
    {"Editar", {StandardMenuItem{StandardAction::copy, "Copiar"}, StandardMenuItem{StandardAction::paste, "Pegar"}}},
}};

// The part of the shell that every backend shares, on windows that record what they are asked.
struct WindowSetTest : ::testing::Test {
  testing::TempDir dir;
  // Declared before the shell, whose menu callback writes to it through the captured fixture.
  std::vector<std::string> menu_events;
  FakeShell app{dir.path(),
                AppBuilder{.commands = {}, .setup = {}, .on_menu_event = [this](Shell&, std::string_view id) {
                             // Stores a string of its own, as the id is only a view that need not
                             // outlive the call.
                             menu_events.emplace_back(id);
                           }}};

  // Options that create_window accepts under any free label, so that a refused case needs to spoil
  // just one of them.
  WindowOptions server_window(std::string label) {
    return {.label = std::move(label),
            .title = "IVRO",
            .content = ExternalPage{"https://ivro.example"},
            .inner_size = {1200, 800},
            .min_inner_size = {800, 600}};
  }
};

TEST_F(WindowSetTest, WindowsAreKnownByLabelAndOpenedOnceHeld) {
  ASSERT_TRUE(app.create_window(server_window("main")));
  EXPECT_TRUE(app.has_window("main"));
  EXPECT_TRUE(app.window("main")->opened);

  const struct {
    const char* name;
    // Each row is valid but for the one fault in its name.
    WindowOptions options;
  } refused[] = {
      {"no label", server_window("")},
      {"a label in use", server_window("main")},
      {"no size",
       [this] {
         auto options = server_window("other");
         // One side of zero is enough for a refusal, even with a height of 600.
         options.inner_size = {0, 600};
         return options;
       }()},
  };
  for (const auto& each : refused) {
    EXPECT_FALSE(app.create_window(each.options)) << each.name;
  }
  // Still only the first window: the refused ones were not counted either.
  EXPECT_EQ(app.windows_created(), 1);
  // An unknown label and an empty one are both answered with a failure, not with a crash or a new
  // window.
  for (const auto& missing : {"settings", ""}) {
    EXPECT_FALSE(app.focus_window(missing)) << missing;
    EXPECT_FALSE(app.request_close(missing)) << missing;
    EXPECT_FALSE(app.window_state(missing)) << missing;
    EXPECT_FALSE(app.toggle_maximize(missing)) << missing;
  }
}

TEST_F(WindowSetTest, OperationsReachTheWindowOfTheirLabelOnly) {
  ASSERT_TRUE(app.create_window(server_window("main")));
  ASSERT_TRUE(app.open_page_window("settings"));
  ASSERT_TRUE(app.focus_window("settings"));
  ASSERT_TRUE(app.toggle_maximize("settings"));
  app.eval_script("settings", "window.location.reload()", ReloadPage{});
  // There is no result to check for a label nobody holds; the call must simply leave both windows
  // as they are.
  app.eval_script("absent", "window.location.reload()", ReloadPage{});

  EXPECT_EQ(app.window("settings")->focus_requests, 1);
  EXPECT_EQ(app.window("settings")->scripts, std::vector<std::string>{"window.location.reload()"});
  // A new window starts out not maximized, as "main" shows below, so a single toggle gives true.
  EXPECT_EQ(app.window_state("settings")->maximized, true);
  EXPECT_EQ(app.window("main")->focus_requests, 0);
  EXPECT_TRUE(app.window("main")->scripts.empty());
  EXPECT_EQ(app.window_state("main")->maximized, false);
}

TEST_F(WindowSetTest, TheMenuReachesOpenWindowsAndLaterOnes) {
  ASSERT_TRUE(app.create_window(server_window("main")));
  // Set between the two windows on purpose: "main" has to get the menu while open, and "settings"
  // when it is created.
  ASSERT_TRUE(app.set_app_menu(menu));
  ASSERT_TRUE(app.open_page_window("settings"));
  for (const char* label : {"main", "settings"}) {
    ASSERT_TRUE(app.window(label)->menu.has_value()) << label;
    EXPECT_EQ(app.window(label)->menu->menus.size(), 2U) << label;
  }
}

TEST_F(WindowSetTest, MenuItemsGoToTheProgramTheWindowOrQuit) {
  ASSERT_TRUE(app.set_app_menu(menu));
  ASSERT_TRUE(app.create_window(server_window("main")));
  ASSERT_TRUE(app.open_page_window("settings"));
  WindowHost& reports = app.reports();

  // A custom item reaches the program as its id, a copy command goes to the window where it was
  // chosen, and a separator does nothing.
  reports.menu_activated("settings", CustomMenuItem{"reload", "Recargar", true});
  reports.menu_activated("settings", StandardMenuItem{StandardAction::copy, "Copiar"});
  reports.menu_activated("settings", MenuSeparator{});
  EXPECT_EQ(menu_events, std::vector<std::string>{"reload"});
  EXPECT_EQ(app.window("settings")->edit_commands, std::vector<StandardAction>{StandardAction::copy});
  EXPECT_TRUE(app.window("main")->edit_commands.empty());
  EXPECT_FALSE(app.quit_requested());

  // The reload keys choose the item marked for them, as a click on it would.
  reports.reload_keys_pressed("main");
  // The list still holds the event of the first click, so two entries mean that the keys added
  // exactly one.
  EXPECT_EQ(menu_events, (std::vector<std::string>{"reload", "reload"}));

  // Quitting needs no window to close first: the request is there at once, with both windows still
  // open.
  reports.menu_activated("main", StandardMenuItem{StandardAction::quit, "Salir"});
  EXPECT_TRUE(app.quit_requested());
}

TEST_F(WindowSetTest, ReloadKeysWithoutAMenuDoNothing) {
  ASSERT_TRUE(app.create_window(server_window("main")));
  // No menu was set, so there is no item for the keys to choose.
  app.reports().reload_keys_pressed("main");
  EXPECT_TRUE(menu_events.empty());
}

TEST_F(WindowSetTest, TheProgramEndsWhenItsLastWindowIsGone) {
  ASSERT_TRUE(app.create_window(server_window("main")));
  ASSERT_TRUE(app.open_page_window("settings"));
  ASSERT_TRUE(app.request_close("settings"));
  // Carried out after the current event, not at once.
  EXPECT_TRUE(app.has_window("settings"));
  // Carries out the close that was asked for above; only now does the label disappear, and with
  // "main" left the program goes on.
  app.run_pending_closes();
  EXPECT_EQ(app.labels(), std::vector<std::string>{"main"});
  EXPECT_FALSE(app.quit_requested());

  // A report for a window the set no longer holds changes nothing.
  app.reports().window_destroyed("settings");
  EXPECT_FALSE(app.quit_requested());

  // Here the window goes without a request_close, as when the system destroys it. The set is now
  // empty, and that is what asks the program to quit.
  app.reports().window_destroyed("main");
  EXPECT_TRUE(app.labels().empty());
  EXPECT_TRUE(app.quit_requested());
}

TEST_F(WindowSetTest, APageCallIsAnsweredForTheWindowThatMadeIt) {
  AppContext context;
  // The calls are judged by this table, so the test builds a shell of its own with it; the
  // fixture's shell is made without a context.
  context.permissions = permissions::declared_permission_table();
  FakeShell shell{dir.path(), {}, std::move(context)};
  ASSERT_TRUE(shell.open_page_window("settings"));
  ASSERT_TRUE(shell.create_window(server_window("main")));
  // The message does not say which window sent it. The label in the answer can only come from the
  // first argument of page_message.
  const std::string message = R"({"command":"window:label","args":{}})";

  EXPECT_EQ(json::parse(shell.reports().page_message("settings", OriginClass::local, message)),
            (json{{"ok", true}, {"value", "settings"}}));
  // The same call from the server's page, or claiming the page window's label from the server's
  // window, gets the refusal.
  for (const auto& [label, origin] :
       {std::pair{"main", OriginClass::remote}, std::pair{"settings", OriginClass::remote},
        std::pair{"main", OriginClass::local}}) {
    // Label and origin must both fit: "settings" is refused with a remote origin, and "main" even
    // with a local one.
    EXPECT_EQ(json::parse(shell.reports().page_message(label, origin, message)),
              (json{{"ok", false}, {"error", "Command window:label not allowed by ACL"}}))
        << label;
  }
}

TEST_F(WindowSetTest, AddressesReachTheDesktopOnlyByTheAllowList) {
  ASSERT_TRUE(app.create_window(server_window("main")));
  const char* handed[] = {"https://otro.example/a",
                          "mailto:soporte@ivro.example",
                          "tel:+34911222333",
                          "HTTP://MAYUSCULAS.example/",
                          "ssh://servidor.example",
                          "smb://servidor/compartido",
                          "file:///etc/passwd",
                          "javascript:alert(1)",
                          "ivro://localhost/index.html",
                          "help:gnome",
                          "no es una dirección"};
  for (const char* uri : handed) app.reports().hand_to_desktop("main", uri);
  EXPECT_EQ(app.launched(), (std::vector<std::string>{"https://otro.example/a", "mailto:soporte@ivro.example",
                                                      "tel:+34911222333", "HTTP://MAYUSCULAS.example/"}));
  // The same list holds when the program asks directly and not through a window's report.
  EXPECT_FALSE(app.launch_default_handler("steam://run/1"));
}

TEST_F(WindowSetTest, TheSetupStepRunsAndWhatItThrowsStaysInside) {
  // Declared before the shell, because the setup step keeps a reference to it.
  int runs = 0;
  FakeShell shell{dir.path(), AppBuilder{.commands = {},
                                         .setup =
                                             [&runs](Shell&) {
                                               ++runs;
                                               throw std::runtime_error("sin pantalla");
                                             },
                                         .on_menu_event = {}}};
  // Must return normally: an exception that got out would fail the test here. The count then shows
  // that the step did run, and only once.
  shell.setup();
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace ivro::shell
