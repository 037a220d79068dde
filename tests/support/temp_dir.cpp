/*
 * Claims a randomly named folder for the lifetime of one object and deletes the whole tree in the
 * destructor.
 */
#include "support/temp_dir.hpp"

#include <charconv>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace ivro::testing {

// A random name that nobody else has taken; creating the folder is what claims it.
TempDir::TempDir() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  constexpr int attempts = 100;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    // A 64-bit number has at most 16 hexadecimal digits, so to_chars always has room. It writes no
    // terminator, so the end comes from written.ptr.
    char digits[16]{};
    const auto written = std::to_chars(std::begin(digits), std::end(digits), random(), 16);
    auto candidate = std::filesystem::temp_directory_path() / ("ivro-test-" + std::string(digits, written.ptr));
    std::error_code error;
    // An existing folder of that name gives false without an error, and the loop draws another
    // name.
    if (std::filesystem::create_directory(candidate, error)) {
      std::filesystem::permissions(candidate, std::filesystem::perms::owner_all, error);
      path_ = std::move(candidate);
      return;
    }
    if (error) throw std::runtime_error("cannot create a temporary folder: " + error.message());
  }
  throw std::runtime_error("no free name for a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Owner rights come back first, since a folder that lost them could not be emptied.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace ivro::testing
