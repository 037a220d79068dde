#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "ivro/identity.hpp"
#include "support/fake_shell.hpp"
#include "support/temp_dir.hpp"

// What the tests of the settings file share: raw file access and a configuration folder of
// their own.

namespace ivro::testing {

inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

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
