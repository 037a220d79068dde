/*
 * Calls the program's commands as a page would and checks their effects. A call passes a window
 * label, a command name and JSON arguments through the dispatcher; the tests then compare the JSON
 * answer or error, the settings file on disk, and the windows, scripts and launches that the fake
 * shell recorded. GoogleTest builds the fixture anew for each test, so no window or stored address
 * carries over from one to the next.
 */
#include "app/commands.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "app/settings_store.hpp"
#include "app/window_operations.hpp"
#include "ivro/identity.hpp"
#include "support/fake_shell.hpp"
#include "support/page_calls.hpp"
#include "support/temp_dir.hpp"

namespace ivro {
namespace {

using nlohmann::json;
using shell::OriginClass;

std::string read_file(const std::filesystem::path& path) {
  // Binary mode keeps Windows from translating line ends, so the comparisons see the exact bytes
  // of the file.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& path, std::string_view text) {
  // The configuration folder may not exist yet, and ofstream does not create missing parent
  // folders.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The built-in page calling from one of its windows, through the shell's dispatcher.
struct CommandsTest : ::testing::Test {
  // The order of these members matters: config is built from dir and app from config, and members
  // are initialised in the order they are declared. They are destroyed in reverse, so dir outlives
  // everything that uses its path.
  testing::TempDir dir;
  std::filesystem::path config = dir.path() / identity::identifier;
  testing::FakeShell app{config};
  shell::AppBuilder builder{.commands = program_commands(), .setup = {}, .on_menu_event = {}};
  AppContext context;

  // The label says which window the call comes from. That window need not be open: several tests
  // call from onboarding without having opened it.
  std::expected<json, json> call(std::string command, json args = json::object(),
                                 std::string label = std::string(labels::onboarding)) {
    return testing::call_from_page(app, builder, context, std::move(label), OriginClass::local, std::move(command),
                                   args);
  }

  std::filesystem::path settings_file() const { return config / "settings.json"; }

  // A failed ASSERT returns only from this helper. It marks the test as failed, but the test body
  // goes on.
  void open_page_window(std::string_view label) { ASSERT_TRUE(app.open_page_window(std::string(label))); }
};

TEST_F(CommandsTest, TableHoldsTheFourCommandsWithTheirStringParameters) {
  std::vector<std::pair<std::string, std::vector<std::string>>> table;
  for (const auto& command : program_commands()) table.emplace_back(command.name, command.string_parameters);
  // The comparison is of ordered lists, so moving a command in the table fails the test as much as
  // changing a parameter.
  const decltype(table) expected{
      {"get_server", {}}, {"save_server", {"url"}}, {"open_settings", {}}, {"open_external", {"url"}}};
  EXPECT_EQ(table, expected);
}

TEST_F(CommandsTest, FirstRunGetServerAnswersNullAndCreatesTheConfigurationFolder) {
  auto answer = call("get_server");
  ASSERT_TRUE(answer.has_value()) << answer.error();
  EXPECT_EQ(*answer, json(nullptr));
  EXPECT_TRUE(std::filesystem::is_directory(config));
  // Asking for the address creates the folder but no file; the file appears only once an address
  // is saved.
  EXPECT_FALSE(std::filesystem::exists(settings_file()));
}

TEST_F(CommandsTest, SaveFromOnboardingStoresOpensMainAndClosesThePageWindowAfterAnswering) {
  open_page_window(labels::onboarding);

  // The outer spaces go, scheme and host become lower case, port 80 is dropped as http's own, and
  // the final slashes are cut. The path keeps its capitals: /App// becomes /App.
  auto saved = call("save_server", {{"url", "  HTTP://Server.EXAMPLE:80/App// "}});
  ASSERT_TRUE(saved.has_value()) << saved.error();
  EXPECT_EQ(*saved, json("http://server.example/App"));
  // The file is JSON with a two-space indent and no newline at the end.
  EXPECT_EQ(read_file(settings_file()), "{\n  \"server_url\": \"http://server.example/App\"\n}");

  const auto* main = app.window(labels::main);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(std::holds_alternative<shell::ExternalPage>(main->options.content));
  EXPECT_EQ(std::get<shell::ExternalPage>(main->options.content).url, "http://server.example/App");
  // The close is a request the event loop carries out after the answer.
  ASSERT_NE(app.window(labels::onboarding), nullptr);
  EXPECT_TRUE(app.window(labels::onboarding)->close_requested);
  EXPECT_FALSE(main->close_requested);
  app.run_pending_closes();
  EXPECT_EQ(app.labels(), std::vector<std::string>{"main"});

  auto read_back = call("get_server", json::object(), "settings");
  ASSERT_TRUE(read_back.has_value()) << read_back.error();
  EXPECT_EQ(*read_back, *saved);
}

TEST_F(CommandsTest, SaveFromSettingsMovesTheOpenMainWindowAndClosesSettings) {
  // This first save creates the main window, which the second save then has to find open.
  ASSERT_TRUE(call("save_server", {{"url", "old.example"}}).has_value());
  open_page_window(labels::settings);
  // Counted once both windows exist, so an equal count after the save proves that main was reused.
  const int created = app.windows_created();

  auto saved = call("save_server", {{"url", "new.example/base/"}}, "settings");
  ASSERT_TRUE(saved.has_value()) << saved.error();
  EXPECT_EQ(*saved, json("https://new.example/base"));
  EXPECT_EQ(app.windows_created(), created);
  // The open window is moved by a script, and location.replace leaves no history entry for the old
  // address. Exactly one script is expected: the first save ran none, as it gave its address to
  // the new window directly.
  EXPECT_EQ(app.window(labels::main)->scripts,
            std::vector<std::string>{"window.location.replace(\"https://new.example/base\");"});
  EXPECT_TRUE(app.window(labels::settings)->close_requested);
  EXPECT_FALSE(app.window(labels::main)->close_requested);
}

TEST_F(CommandsTest, WhiteSpaceOnlyIsRefusedAndLeavesTheFileUntouched) {
  // The two spaces after the brace are not how the program writes the file, so even a rewrite of
  // the same address would change the text.
  const std::string before = "{\n  \"server_url\": \"https://kept.example\"\n}  ";
  write_file(settings_file(), before);
  const auto stamp = std::filesystem::last_write_time(settings_file());

  // U+3000 is the ideographic space, so trimming has to go beyond ASCII white space for this to
  // count as empty.
  auto saved = call("save_server", {{"url", " \t\n\u3000 "}});
  ASSERT_FALSE(saved.has_value());
  EXPECT_EQ(saved.error(), json("Escribe la URL de tu IVRO."));
  EXPECT_EQ(read_file(settings_file()), before);
  EXPECT_EQ(std::filesystem::last_write_time(settings_file()), stamp);
  EXPECT_EQ(app.windows_created(), 0);
}

TEST_F(CommandsTest, MainWindowFailureKeepsTheAddressStoredAndThePageWindowsOpen) {
  open_page_window(labels::onboarding);
  open_page_window(labels::settings);
  // Set only after the two page windows are open, so that the failure falls on the main window.
  app.fail_window_creation("sin pantalla");

  auto saved = call("save_server", {{"url", "server.example"}});
  ASSERT_FALSE(saved.has_value());
  EXPECT_EQ(saved.error(), json("sin pantalla"));
  // The address is stored before the main window is created, so it stays on disk although the
  // command answers with an error.
  EXPECT_EQ(read_file(settings_file()), "{\n  \"server_url\": \"https://server.example\"\n}");
  EXPECT_FALSE(app.window(labels::onboarding)->close_requested);
  EXPECT_FALSE(app.window(labels::settings)->close_requested);
  EXPECT_EQ(app.window(labels::main), nullptr);
}

TEST_F(CommandsTest, StoreFailureEndsTheSaveBeforeAnyWindowChanges) {
  open_page_window(labels::onboarding);
  // Storing is the first step of a save. When it fails no main window is created and the page
  // window gets no close request.
  app.fail_config_dir("unknown path");

  auto saved = call("save_server", {{"url", "server.example"}});
  ASSERT_FALSE(saved.has_value());
  EXPECT_EQ(saved.error(), json("No se pudo resolver la carpeta de configuración: unknown path"));
  EXPECT_EQ(app.window(labels::main), nullptr);
  EXPECT_FALSE(app.window(labels::onboarding)->close_requested);
}

TEST_F(CommandsTest, OpenSettingsTwiceLeavesOneWindowAndDropsFailures) {
  for (int i = 0; i < 2; ++i) {
    auto answer = call("open_settings");
    ASSERT_TRUE(answer.has_value()) << answer.error();
    EXPECT_EQ(*answer, json(nullptr));
  }
  EXPECT_EQ(app.windows_created(), 1);
  EXPECT_EQ(app.labels(), std::vector<std::string>{"settings"});

  // A fresh shell has no settings window to reuse, so the command has to try to create one. The
  // failure is dropped and the page still gets null.
  testing::FakeShell failing{config};
  failing.fail_window_creation("sin pantalla");
  auto answer =
      testing::call_from_page(failing, builder, context, "onboarding", OriginClass::local, "open_settings", {});
  ASSERT_TRUE(answer.has_value()) << answer.error();
  EXPECT_EQ(*answer, json(nullptr));
}

TEST_F(CommandsTest, UrlArgumentMissingOrNotAStringIsRejectedBeforeTheCommandRuns) {
  open_page_window(labels::onboarding);
  // The argument missing altogether, then a number, a null and an array, none of which is
  // converted to a string.
  const json bad_arguments[] = {json::object(), {{"url", 7}}, {{"url", nullptr}}, {{"url", json::array({"a"})}}};
  for (const char* command : {"save_server", "open_external"}) {
    for (const auto& args : bad_arguments) {
      SCOPED_TRACE(std::string(command) + " " + args.dump());
      auto answer = call(command, args);
      ASSERT_FALSE(answer.has_value());
      ASSERT_TRUE(answer.error().is_string());
      // Only the beginning of the message is fixed here; what follows the colon is not compared.
      EXPECT_TRUE(answer.error().get<std::string>().starts_with(std::string("invalid args `url` for command `") +
                                                                command + "`: "))
          << answer.error();
    }
  }
  // Not even the configuration folder: the settings store was never reached.
  EXPECT_FALSE(std::filesystem::exists(config));
  // The one window is the onboarding page opened at the top of this test.
  EXPECT_EQ(app.windows_created(), 1);
  EXPECT_TRUE(app.launched().empty());
  EXPECT_FALSE(app.window(labels::onboarding)->close_requested);
}

TEST_F(CommandsTest, OpenExternalLaunchesTheNormalisedAddressOnce) {
  // The address is normalised as for a save: spaces trimmed, https added when no scheme is given,
  // the inner space written as %20, and the query and final slash dropped.
  auto answer = call("open_external", {{"url", " server.example/mi app/?x=1 "}});
  ASSERT_TRUE(answer.has_value()) << answer.error();
  EXPECT_EQ(*answer, json(nullptr));
  EXPECT_EQ(app.launched(), std::vector<std::string>{"https://server.example/mi%20app"});
  EXPECT_EQ(app.windows_created(), 0);
  EXPECT_FALSE(std::filesystem::exists(settings_file()));
}

TEST_F(CommandsTest, OpenExternalFailuresLaunchNothingOrCarryTheSystemDescription) {
  auto rejected = call("open_external", {{"url", "   "}});
  ASSERT_FALSE(rejected.has_value());
  EXPECT_EQ(rejected.error(), json("Escribe la URL de tu IVRO."));
  // A space inside the host cannot be trimmed away, so this fails as an invalid address and not as
  // an empty one.
  auto invalid = call("open_external", {{"url", "server one.example"}});
  ASSERT_FALSE(invalid.has_value());
  EXPECT_TRUE(invalid.error().get<std::string>().starts_with("La URL no es válida. Ejemplo: "));
  EXPECT_TRUE(app.launched().empty());

  // Comes after the check that nothing was launched, so that check covers the two rejected
  // addresses alone.
  app.fail_launch("No application is registered as handling this file");
  auto failed = call("open_external", {{"url", "server.example"}});
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error(), json("No se pudo abrir el navegador: No application is registered as handling this file"));
}

}  // namespace
}  // namespace ivro
