// Writes the expectations of our own URL test data (tests/data/more_url_test_data.json) from the
// web view's answers, so that they come from the reference parser and never from ours. Every
// entry keeps its input and base; everything else is written anew. Run it on a display, after
// adding entries ({"input": ..., "base": ... or null}) to the file:
//   xvfb-run -a build/dev/tests/webview_url/write_more_url_test_data [file]

#include <gtk/gtk.h>

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/url_test_data.hpp"
#include "web_view_url_answers.hpp"

namespace {

using ivro::testing::UrlInput;
using nlohmann::json;
using nlohmann::ordered_json;

// The entry in the data's form and member order. A file URL gets no origin: the URL Standard
// leaves it to the implementation (the web view says "file://", ours the opaque "null"), and the
// web-platform-tests data leaves it out too.
ordered_json entry_from_answer(const UrlInput& input, const json& answer) {
  ordered_json entry;
  entry["input"] = input.input;
  entry["base"] = input.base ? ordered_json(*input.base) : ordered_json(nullptr);
  if (answer.contains("failure")) {
    entry["failure"] = true;
    return entry;
  }
  for (std::string_view name : ivro::testing::url_components) {
    if (name == "origin" && answer.at("protocol") == "file:") continue;
    entry[std::string(name)] = answer.at(std::string(name));
  }
  return entry;
}

int write_data(const std::filesystem::path& file) {
  const auto data = ivro::testing::read_url_test_json(file);
  if (!data) {
    std::cerr << data.error() << "\n";
    return 1;
  }
  std::vector<UrlInput> inputs;
  for (std::size_t index = 0; index < data->size(); ++index) {
    const json& item = (*data)[index];
    if (item.is_string()) continue;  // a comment
    const auto input = item.find("input");
    const auto base = item.find("base");
    const bool usable = item.is_object() && input != item.end() && input->is_string() && base != item.end() &&
                        (base->is_string() || base->is_null());
    if (!usable) {
      std::cerr << file.string() << " #" << index << " needs an input and a base (a text or null)\n";
      return 1;
    }
    inputs.push_back({input->get<std::string>(),
                      base->is_null() ? std::nullopt : std::optional<std::string>(base->get<std::string>())});
  }
  const auto answers = ivro::testing::web_view_url_answers(inputs);
  if (!answers) {
    std::cerr << answers.error() << "\n";
    return 1;
  }

  ordered_json written = ordered_json::array();
  std::size_t next = 0;
  for (const json& item : *data) {
    if (item.is_object()) {
      written.push_back(entry_from_answer(inputs[next], (*answers)[next]));
      ++next;
    } else {
      written.push_back(item.get<std::string>());  // comments stay where they are
    }
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << written.dump(2, ' ', true) << "\n";
  if (!out) {
    std::cerr << "cannot write " << file.string() << "\n";
    return 1;
  }
  std::cout << "wrote " << inputs.size() << " entries to " << file.string() << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Under Xvfb there is no GPU to render with.
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
  if (argc > 2 || !gtk_init_check(&argc, &argv)) {
    std::cerr << "usage (on a display): write_more_url_test_data [file]\n";
    return 2;
  }
  return write_data(argc == 2 ? std::filesystem::path(argv[1]) : ivro::testing::more_url_test_data_file());
}
