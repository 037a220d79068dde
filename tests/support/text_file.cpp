/*
 * Reads and writes whole files in binary mode, so that line endings stay as stored; only
 * read_text_file tells its caller about a failure.
 */
#include "support/text_file.hpp"

#include <fstream>
#include <iterator>
#include <sstream>

namespace ivro::testing {

std::expected<std::string, std::string> read_text_file(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return std::unexpected("cannot open " + file.string());
  std::stringstream text;
  // An empty file sets the fail bit on `text`, not on `stream`, and so still returns an empty
  // string.
  text << stream.rdbuf();
  if (stream.bad()) return std::unexpected("cannot read " + file.string());
  return text.str();
}

std::string read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_bytes(const std::filesystem::path& file, std::string_view bytes) {
  // Truncating first keeps a shorter text from leaving the old tail behind.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace ivro::testing
