// ivro-address: checks addresses as the program would, one per line on standard input, and
// prints one JSON object per line. With --parse it shows the URL parser's own reading of each
// raw line instead, so that other URL implementations can be compared with ours.
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/address/server_address.hpp"
#include "core/url/url.hpp"

namespace {

using ordered_json = nlohmann::ordered_json;

ordered_json normalised(std::string_view line) {
  auto address = ivro::normalize_server_url(line);
  return address ? ordered_json{{"ok", *address}} : ordered_json{{"error", address.error()}};
}

ordered_json parsed(std::string_view line) {
  auto url = ivro::url::parse(line);
  if (!url) return ordered_json{{"failure", url.error()}};
  return ordered_json{{"href", url->href()}, {"origin", url->origin()}};
}

// Input that is not UTF-8 is echoed with U+FFFD in its place rather than ending the run.
std::string to_line(const ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (argc > 2 || (argc == 2 && mode != "--parse")) {
    std::cerr << "usage: ivro-address [--parse] < lines\n";
    return 2;
  }
  const bool parse_only = mode == "--parse";
  std::string line;
  while (std::getline(std::cin, line)) {
    std::cout << to_line(parse_only ? parsed(line) : normalised(line)) << '\n';
  }
  return std::cout.flush() ? 0 : 1;
}
