/*
 * Checks the exit status and the texts that answer_command_line gives for an argument list. Each
 * test sends its arguments through one helper, which captures both streams in memory, and compares
 * status, output and errors together. An empty status means the program should go on to start,
 * while 0 and 2 are final answers.
 */
#include "app/command_line.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/manifest.hpp"

namespace ivro {
namespace {

struct Answer {
  std::optional<int> status;
  std::string out;
  std::string err;
};

Answer answer(std::vector<std::string_view> args) {
  std::ostringstream out;
  std::ostringstream err;
  const auto status = answer_command_line(args, out, err);
  return {status, out.str(), err.str()};
}

// Compared byte for byte, so a changed space or accent in the program's help has to be repeated
// here. It ends in a newline because a refusal prints it right after its own line.
const std::string usage =
    "Uso: ivro-desktop [--help | --version]\n"
    "Abre tu servidor IVRO en su propia ventana de escritorio.\n"
    "\n"
    "  --help      muestra esta ayuda y termina\n"
    "  --version   muestra la versión y termina\n";

TEST(CommandLineTest, WithoutArgumentsTheProgramStartsAndWritesNothing) {
  const Answer result = answer({});
  EXPECT_EQ(result.status, std::nullopt);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
}

TEST(CommandLineTest, VersionPrintsTheNameAndVersionOfTheManifest) {
  const auto version = testing::manifest_text("version");
  // Has to stop the test on failure: *version is read below, and reading an expected without a
  // value is undefined.
  ASSERT_TRUE(version.has_value()) << version.error();
  const Answer result = answer({"--version"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "IVRO Desktop " + *version + "\n");
  EXPECT_EQ(result.err, "");
}

TEST(CommandLineTest, HelpListsTheOptionsAndWinsOverVersion) {
  // The second list puts --version first, so help wins by precedence and not by position.
  for (const auto& args : {std::vector<std::string_view>{"--help"}, {"--version", "--help"}}) {
    const Answer result = answer(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, usage);
    EXPECT_EQ(result.err, "");
  }
}

TEST(CommandLineTest, AnythingElseIsRefusedWithTheUsageOnTheErrorStream) {
  // The toolkit's own options are refused like any other: nothing else reads the command line.
  const std::vector<std::vector<std::string_view>> cases = {
      {"--display=:1"},
      {"-v"},
      {"--Version"},
      {"--version=1"},
      {"https://ivro.example"},
      {"--help", ""},
      {"--version", "--gapplication-service"},
      {"--"},
  };
  for (const auto& args : cases) {
    const Answer result = answer(args);
    // In the pairs the first argument is a valid option and the second is the one refused.
    // {"--help", ""} therefore has to name the empty argument, as «», and print no help on the
    // output stream.
    const std::string_view refused = args.size() == 1 ? args[0] : args[1];
    EXPECT_EQ(result.status, 2) << refused;
    EXPECT_EQ(result.out, "") << refused;
    EXPECT_EQ(result.err, "ivro-desktop: opción no reconocida: «" + std::string(refused) + "»\n" + usage);
  }
}

}  // namespace
}  // namespace ivro
