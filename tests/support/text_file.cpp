#include "support/text_file.hpp"

#include <fstream>
#include <sstream>

namespace ivro::testing {

std::expected<std::string, std::string> read_text_file(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return std::unexpected("cannot open " + file.string());
  std::stringstream text;
  text << stream.rdbuf();
  if (stream.bad()) return std::unexpected("cannot read " + file.string());
  return text.str();
}

}  // namespace ivro::testing
