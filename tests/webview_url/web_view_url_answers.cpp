/*
 * Puts a whole list of URL inputs to the web view's parser in one script run. The inputs are
 * written into the script as JSON, run_in_blank_page evaluates it, and the returned text is parsed
 * into one answer per input. Answers belong to inputs by position alone, which is why their number
 * must match.
 */
#include "web_view_url_answers.hpp"

#include <chrono>

#include "blank_page_script.hpp"

namespace ivro::testing {
namespace {

using nlohmann::json;

// One script for every input, answering a JSON array. The inputs travel as a JSON literal in pure
// ASCII, so no text of theirs can change what the script does.
std::string parsing_script(const std::vector<UrlInput>& inputs) {
  json pairs = json::array();
  // A missing base travels as null, which makes the script call the URL constructor with one
  // argument instead of two.
  for (const UrlInput& c : inputs) pairs.push_back(json::array({c.input, c.base ? json(*c.base) : json(nullptr)}));
  json names = json::array();
  for (std::string_view name : url_components) names.push_back(name);
  // The function is called on the spot, so the script is one expression whose value is the string
  // that run_in_blank_page requires. The try sits inside the map, so an input the constructor
  // rejects yields its own failure and the rest still get answers.
  return "(() => {\n"
         "  const cases = " +
         pairs.dump(-1, ' ', true) +
         ";\n"
         "  const names = " +
         names.dump() +
         ";\n"
         "  return JSON.stringify(cases.map(([input, base]) => {\n"
         "    try {\n"
         "      const url = base === null ? new URL(input) : new URL(input, base);\n"
         "      return Object.fromEntries(names.map((name) => [name, url[name]]));\n"
         "    } catch (error) {\n"
         "      return { failure: String(error) };\n"
         "    }\n"
         "  }));\n"
         "})()";
}

}  // namespace

std::expected<std::vector<json>, std::string> web_view_url_answers(const std::vector<UrlInput>& inputs) {
  const auto output = run_in_blank_page(parsing_script(inputs), std::chrono::seconds(60));
  if (!output) return std::unexpected(output.error());
  // With exceptions turned off, malformed text gives a discarded value, which is not an array and
  // so fails the next check.
  const json answers = json::parse(*output, nullptr, false);
  if (!answers.is_array())
    return std::unexpected("the web view's answer is not a JSON array: " + output->substr(0, 200));
  if (answers.size() != inputs.size()) {
    return std::unexpected("the web view answered " + std::to_string(answers.size()) + " results for " +
                           std::to_string(inputs.size()) + " inputs");
  }
  return answers.get<std::vector<json>>();
}

}  // namespace ivro::testing
