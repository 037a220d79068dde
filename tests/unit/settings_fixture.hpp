#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "ivro/identity.hpp"
#include "support/fake_shell.hpp"
#include "support/temp_dir.hpp"
#include "support/text_file.hpp"

// What the tests of the settings file share: raw file access and a configuration folder of
// their own.

namespace ivro::testing {

inline std::set<std::string> entries(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

class SettingsStore : public ::testing::Test {
 protected:
  [[nodiscard]] std::filesystem::path folder() const { return temp_.path() / "config" / identity::identifier; }
  [[nodiscard]] std::filesystem::path file() const { return folder() / "settings.json"; }
  void put_file(std::string_view bytes) {
    std::filesystem::create_directories(folder());
    write_bytes(file(), bytes);
  }

  TempDir temp_;
  FakeShell app_{folder()};
};

}  // namespace ivro::testing
