// Runs the built ivro-address tool as a user would: lines in on standard input, JSON out.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ivro/identity.hpp"
#include "support/temp_dir.hpp"

extern char** environ;

namespace ivro {
namespace {

struct Run {
  int exit_status = -1;
  std::string output;
};

Run run_tool(const std::vector<std::string>& arguments, const std::string& input) {
  testing::TempDir temp;
  const auto input_path = temp.path() / "input.txt";
  const auto output_path = temp.path() / "output.txt";
  std::ofstream(input_path, std::ios::binary) << input;

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, input_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string program = IVRO_ADDRESS_TOOL;
  std::vector<char*> argv{program.data()};
  std::vector<std::string> owned = arguments;
  for (auto& argument : owned) argv.push_back(argument.data());
  argv.push_back(nullptr);

  Run run;
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return run;
  int status = 0;
  waitpid(child, &status, 0);
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream out(output_path, std::ios::binary);
  run.output.assign(std::istreambuf_iterator<char>(out), {});
  return run;
}

TEST(IvroAddressTool, PrintsOneNormalisedAddressOrMessagePerLine) {
  const auto run = run_tool({},
                            "  server.example/  \n"
                            "\tb\u00FCcher.example/mi app/\n"
                            "server.example\t/pa\tth\n"
                            "\n"
                            "server one.example\n"
                            "https://usuario:secreto@server.example:443/x/?q#f");
  ASSERT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.output,
            "{\"ok\":\"https://server.example\"}\n"
            "{\"ok\":\"https://xn--bcher-kva.example/mi%20app\"}\n"
            "{\"ok\":\"https://server.example/path\"}\n"
            "{\"error\":\"Escribe la URL de tu IVRO.\"}\n"
            "{\"error\":\"La URL no es v\u00E1lida. Ejemplo: " +
                std::string(identity::example_server_url) +
                "\"}\n"
                "{\"ok\":\"https://server.example/x\"}\n");
}

TEST(IvroAddressTool, ParseModeShowsTheRawParse) {
  const auto run = run_tool({"--parse"},
                            "HTTPS://B\u00FCcher.example:443/a b?q=\u00F1#f\n"
                            "server.example\n"
                            "\thttp://[::1]:8080\t\n");
  ASSERT_EQ(run.exit_status, 0);
  const auto first_newline = run.output.find('\n');
  EXPECT_EQ(
      run.output.substr(0, first_newline + 1),
      "{\"href\":\"https://xn--bcher-kva.example/a%20b?q=%C3%B1#f\",\"origin\":\"https://xn--bcher-kva.example\"}\n");
  // A text without a scheme is no absolute URL; the parser's own description follows.
  const auto second_newline = run.output.find('\n', first_newline + 1);
  const auto second = run.output.substr(first_newline + 1, second_newline - first_newline);
  EXPECT_TRUE(second.starts_with("{\"failure\":\"") && second.size() > 16) << second;
  EXPECT_EQ(run.output.substr(second_newline + 1),
            "{\"href\":\"http://[::1]:8080/\",\"origin\":\"http://[::1]:8080\"}\n");
}

TEST(IvroAddressTool, RefusesUnknownOptions) { EXPECT_EQ(run_tool({"--bogus"}, "server.example\n").exit_status, 2); }

}  // namespace
}  // namespace ivro
