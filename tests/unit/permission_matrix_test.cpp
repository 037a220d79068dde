/*
 * Puts each tabled command through the page call path from four windows, as a local and as a
 * remote page, and checks who gets an answer. A row gives the command, its arguments and one
 * letter string per origin class, read at the window's position. Each combination gets a new shell
 * with all four windows open, so no call can influence the next. A refused call must give the
 * exact refusal text and leave the observable state as it was. Further tests hold the table
 * against the shell's list of built-in commands and check the values the built-in facilities
 * answer.
 */
#include <filesystem>
#include <sstream>
#include <utility>

#include <gtest/gtest.h>

#include "app/commands.hpp"
#include "shell/builtin_facilities.hpp"
#include "support/fake_shell.hpp"
#include "support/manifest.hpp"
#include "support/page_calls.hpp"
#include "support/temp_dir.hpp"

namespace ivro {
namespace {

using nlohmann::json;
using shell::OriginClass;

// Calling windows, in the column order of the table below.
const std::vector<std::string> window_labels{"onboarding", "settings", "main", "settings2"};

// Both strings need a letter for each entry of window_labels, in the same order; at() throws on a
// shorter one. With "YYNN", position 1 (settings) reads Y and position 2 (main) reads N.
struct Row {
  std::string command;
  json args;
  // One letter per window above: Y allowed, N refused.
  std::string from_local_page;
  std::string from_remote_page;
};

// Program commands: any page of the program's own origin, never a remote page. Built-in
// facility defaults: only the two page windows, local only. Outside the default sets: nobody.
const std::vector<Row> matrix{
    {"get_server", json::object(), "YYYY", "NNNN"},
    {"save_server", {{"url", "server.example"}}, "YYYY", "NNNN"},
    {"open_settings", json::object(), "YYYY", "NNNN"},
    {"open_external", {{"url", "server.example"}}, "YYYY", "NNNN"},
    {"app:name", json::object(), "YYNN", "NNNN"},
    {"app:version", json::object(), "YYNN", "NNNN"},
    {"app:identifier", json::object(), "YYNN", "NNNN"},
    {"window:label", json::object(), "YYNN", "NNNN"},
    {"window:title", json::object(), "YYNN", "NNNN"},
    {"window:inner_size", json::object(), "YYNN", "NNNN"},
    {"window:is_maximized", json::object(), "YYNN", "NNNN"},
    {"window:toggle_maximize", json::object(), "YYNN", "NNNN"},
    {"window:close", json::object(), "NNNN", "NNNN"},
};

// Everything a call could change, in one comparable text.
std::string observable_state(const testing::FakeShell& app, const std::filesystem::path& config) {
  std::ostringstream out;
  out << "created " << app.windows_created() << " launched " << app.launched().size() << " config "
      << std::filesystem::exists(config) << "\n";
  // Mostly counts, not contents: a refused call that still ran a script in some window would raise
  // that window's number and make the texts differ.
  for (const auto& label : app.labels()) {
    const auto* window = app.window(label);
    out << label << " close " << window->close_requested << " max " << window->maximized << " focus "
        << window->focus_requests << " scripts " << window->scripts.size() << "\n";
  }
  return out.str();
}

TEST(PermissionMatrix, EveryCommandFromEveryWindowAndOriginClass) {
  // The program's real command list is used, while setup and menu handling stay empty because page
  // calls are all that is tested.
  const auto builder = shell::AppBuilder{.commands = program_commands(), .setup = {}, .on_menu_event = {}};
  const AppContext context;
  for (const auto& row : matrix) {
    for (std::size_t w = 0; w < window_labels.size(); ++w) {
      for (auto origin : {OriginClass::local, OriginClass::remote}) {
        const auto& label = window_labels[w];
        const bool local = origin == OriginClass::local;
        const bool allowed = (local ? row.from_local_page : row.from_remote_page).at(w) == 'Y';
        SCOPED_TRACE(row.command + " from " + label + (local ? " (local)" : " (remote)"));

        testing::TempDir dir;
        const auto config = dir.path() / "config";
        // The folder is named here but not created, so a refused save that went ahead would turn
        // the "config" flag of the state text from 0 to 1.
        testing::FakeShell app{config};
        for (const auto& open : window_labels) {
          ASSERT_TRUE(app.open_page_window(open));
        }
        // Taken after the windows are open, so that their creation is in both texts and only the
        // call can make a difference.
        const auto before = observable_state(app, config);

        auto answer = testing::call_from_page(app, builder, context, label, origin, row.command, row.args);

        const json refusal = "Command " + row.command + " not allowed by ACL";
        if (allowed) {
          EXPECT_TRUE(answer.has_value()) << answer.error();
          // An allowed call may change the state, so the comparison below is for refusals.
          continue;
        }
        EXPECT_FALSE(answer.has_value());
        if (!answer) {
          EXPECT_EQ(answer.error(), refusal);
        }
        EXPECT_EQ(observable_state(app, config), before);
      }
    }
  }
}

// Each built-in command appears in the matrix, so a new one cannot slip past it untested.
TEST(PermissionMatrix, CoversEveryBuiltinCommand) {
  // Checked in one direction: rows for program commands have no built-in counterpart and are no
  // error here.
  for (auto name : shell::builtin_command_names()) {
    EXPECT_TRUE(std::ranges::any_of(matrix, [name](const Row& row) { return row.command == name; })) << name;
  }
}

TEST(BuiltinFacilities, AnswerForTheCallingWindow) {
  testing::TempDir dir;
  testing::FakeShell app{dir.path()};
  ASSERT_TRUE(app.open_page_window("settings", "IVRO · Cambiar servidor"));
  const shell::AppBuilder builder;
  AppContext context;
  context.package = *build_package_info();
  auto call = [&](std::string command) {
    return testing::call_from_page(app, builder, context, "settings", OriginClass::local, std::move(command),
                                   json::object());
  };
  EXPECT_EQ(call("window:label"), json("settings"));
  EXPECT_EQ(call("window:title"), json("IVRO · Cambiar servidor"));
  EXPECT_EQ(call("window:inner_size"), (json{{"width", 540}, {"height", 700}}));
  EXPECT_EQ(call("window:is_maximized"), json(false));
  // The order matters: the toggle answers null, and its effect shows in is_maximized, false before
  // it and true after.
  EXPECT_EQ(call("window:toggle_maximize"), json(nullptr));
  EXPECT_EQ(call("window:is_maximized"), json(true));
  // The application's identity as manifest/app.json gives it.
  for (const auto& [command, key] : {std::pair{"app:name", "productName"}, std::pair{"app:version", "version"},
                                     std::pair{"app:identifier", "identifier"}}) {
    // Read from the manifest at run time, so a new version or name needs no change here.
    const auto expected = testing::manifest_text(key);
    ASSERT_TRUE(expected.has_value()) << expected.error();
    EXPECT_EQ(call(command), json(*expected)) << command;
  }
}

}  // namespace
}  // namespace ivro
