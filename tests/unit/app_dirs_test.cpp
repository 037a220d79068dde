/*
 * Checks app_dir and system_config_dirs against a controlled process environment. Each case gives
 * the variables to set and the folders to expect; the test body builds an Environment from it,
 * which must stay alive until the function under test has read the variables. The expected paths
 * are completed with the identifier from manifest_text, so they follow the manifest. The
 * environment belongs to the whole process, so these cases must not run in parallel threads.
 */
#include "shell/gtk/app_dirs.hpp"

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/manifest.hpp"

namespace ivro::shell::gtk {
namespace {

// Environment walks this list, not the case's map: a variable that a new case uses but that is
// absent here would be neither set nor restored.
const std::vector<std::string> variables = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                            "XDG_CONFIG_DIRS"};

// Sets the folder variables for one case and puts the process environment back afterwards.
class Environment {
 public:
  // A listed variable that the case leaves out is removed, so the settings of whoever runs the
  // tests cannot leak in. One given as "" is set to the empty text, which keeps "empty" and
  // "unset" apart as cases.
  explicit Environment(const std::map<std::string, std::string>& values) {
    for (const auto& name : variables) {
      const char* old = std::getenv(name.c_str());
      // The value is copied because the pointer from getenv may stop being valid once setenv or
      // unsetenv runs.
      saved_[name] = old == nullptr ? std::nullopt : std::optional<std::string>(old);
      auto value = values.find(name);
      if (value == values.end()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value->second.c_str(), 1);
      }
    }
  }
  // A copy would put the saved values back a second time, possibly in the middle of another case.
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        // A variable that did not exist before is removed again, not left behind as an empty one.
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

struct DirCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  std::string name;
  std::map<std::string, std::string> env;
  UserBase base;
  std::optional<std::string> expected;  // the base folder, before the application's own; nothing: "unknown path"
};

const std::vector<DirCase> cases = {
    {"config_from_variable", {{"HOME", "/home/ana"}, {"XDG_CONFIG_HOME", "/cfg"}}, UserBase::config, "/cfg"},
    {"data_from_variable", {{"HOME", "/home/ana"}, {"XDG_DATA_HOME", "/data"}}, UserBase::data, "/data"},
    {"cache_from_variable", {{"HOME", "/home/ana"}, {"XDG_CACHE_HOME", "/cache"}}, UserBase::cache, "/cache"},
    {"config_default", {{"HOME", "/home/ana"}}, UserBase::config, "/home/ana/.config"},
    {"data_default", {{"HOME", "/home/ana"}}, UserBase::data, "/home/ana/.local/share"},
    {"cache_default", {{"HOME", "/home/ana"}}, UserBase::cache, "/home/ana/.cache"},
    // Each base reads only its own variable.
    {"data_ignores_config_variable",
     {{"HOME", "/home/ana"}, {"XDG_CONFIG_HOME", "/cfg"}},
     UserBase::data,
     "/home/ana/.local/share"},
    {"empty_variable_counts_as_unset",
     {{"HOME", "/home/ana"}, {"XDG_CONFIG_HOME", ""}},
     UserBase::config,
     "/home/ana/.config"},
    {"relative_variable_is_ignored",
     {{"HOME", "/home/ana"}, {"XDG_CONFIG_HOME", "rel/cfg"}},
     UserBase::config,
     "/home/ana/.config"},
    {"variable_without_home", {{"XDG_CACHE_HOME", "/cache"}}, UserBase::cache, "/cache"},
    {"neither_variable_nor_home", {}, UserBase::config, std::nullopt},
    {"empty_home", {{"HOME", ""}}, UserBase::data, std::nullopt},
    {"relative_home", {{"HOME", "home/ana"}}, UserBase::cache, std::nullopt},
};

class AppDirTest : public ::testing::TestWithParam<DirCase> {};

TEST_P(AppDirTest, ResolvesTheFolderOfThisApplication) {
  const DirCase& test_case = GetParam();
  // Needs a name: a temporary would restore the old variables before app_dir runs.
  const Environment environment(test_case.env);
  auto folder = app_dir(test_case.base);
  if (test_case.expected) {
    ASSERT_TRUE(folder.has_value()) << folder.error();
    // The application's folder is named by its identifier, as manifest/app.json gives it.
    const auto identifier = testing::manifest_text("identifier");
    ASSERT_TRUE(identifier.has_value()) << identifier.error();
    // For "config_default" this expects "/home/ana/.config/" followed by the identifier.
    EXPECT_EQ(folder->string(), *test_case.expected + "/" + *identifier);
  } else {
    ASSERT_FALSE(folder.has_value()) << folder->string();
    EXPECT_EQ(folder.error(), "unknown path");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AppDirTest, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<DirCase>& param_info) { return param_info.param.name; });

struct SystemDirsCase {
  std::string name;
  std::map<std::string, std::string> env;
  std::vector<std::string> expected;  // the system folders, before the application's own
};

// Its own fixture class, since a parameterised fixture is bound to one case type.
class SystemConfigDirsTest : public ::testing::TestWithParam<SystemDirsCase> {};

TEST_P(SystemConfigDirsTest, ListsThisApplicationsFolderInEachInTheirOrder) {
  const Environment environment(GetParam().env);
  const auto identifier = testing::manifest_text("identifier");
  ASSERT_TRUE(identifier.has_value()) << identifier.error();
  std::vector<std::string> expected;
  for (const auto& folder : GetParam().expected) expected.push_back(folder + "/" + *identifier);
  std::vector<std::string> found;
  for (const auto& folder : system_config_dirs()) found.push_back(folder.string());
  // Comparing whole lists checks order and count as well. "rel/xdg::/opt/xdg:" splits into
  // "rel/xdg", "", "/opt/xdg" and "", of which only "/opt/xdg" is absolute, so one folder remains.
  EXPECT_EQ(found, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SystemConfigDirsTest,
                         ::testing::Values(SystemDirsCase{"unset", {}, {"/etc/xdg"}},
                                           SystemDirsCase{"empty", {{"XDG_CONFIG_DIRS", ""}}, {"/etc/xdg"}},
                                           SystemDirsCase{"in_order",
                                                          {{"XDG_CONFIG_DIRS", "/etc/empresa:/etc/xdg"}},
                                                          {"/etc/empresa", "/etc/xdg"}},
                                           SystemDirsCase{"relative_and_empty_entries_skipped",
                                                          {{"XDG_CONFIG_DIRS", "rel/xdg::/opt/xdg:"}},
                                                          {"/opt/xdg"}}),
                         [](const ::testing::TestParamInfo<SystemDirsCase>& entry) { return entry.param.name; });

}  // namespace
}  // namespace ivro::shell::gtk
