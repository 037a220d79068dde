#include "support/url_test_data.hpp"

#include "support/text_file.hpp"

namespace ivro::testing {
namespace {

using nlohmann::json;

// The data was written for an engine whose strings are UTF-16, and a few inputs hold lone
// surrogates ("\uD800"). Such strings reach the URL parser as scalar value strings, with every lone
// surrogate turned into U+FFFD; the JSON reader refuses them outright, so they are turned into
// U+FFFD escapes in the text first. Surrogate pairs are left as they are.
std::string replace_lone_surrogate_escapes(const std::string& text) {
  auto escape_at = [&](std::size_t i) -> int {
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
    return std::stoi(text.substr(i + 2, 4), nullptr, 16);
  };
  auto is_high = [](int unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
  auto is_low = [](int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    const int unit = escape_at(i);
    if (unit >= 0 && is_high(unit) && is_low(escape_at(i + 6))) {
      out.append(text, i, 12);
      i += 11;
    } else if (unit >= 0 && (is_high(unit) || is_low(unit))) {
      out += "\\uFFFD";
      i += 5;
    } else {
      out.append(text, i, 2);  // any other escape, including "\\", is copied whole
      ++i;
    }
  }
  return out;
}

// Entries of the web-platform-tests data whose expectation the URL Standard has changed since the
// data was written. Each one replaces the listed members of the entry (and its "failure" member,
// if the entry gets an href). Both our parser and the web view are held to the changed answer.
struct Adjustment {
  std::string_view input;
  json expected;
};

const std::vector<Adjustment>& adjustments() {
  static const std::vector<Adjustment> table = {
      // U+005E (^) joined the path percent-encode set in 2025; the path's "^" is now "%5E".
      {R"(foo://host/ !"$%&'()*+,-./:;<=>@[\]^_`{|}~)",
       {{"href", R"(foo://host/%20!%22$%&'()*+,-./:;%3C=%3E@[\]%5E_%60%7B|%7D~)"},
        {"pathname", R"(/%20!%22$%&'()*+,-./:;%3C=%3E@[\]%5E_%60%7B|%7D~)"}}},
      {R"(wss://host/ !"$%&'()*+,-./:;<=>@[\]^_`{|}~)",
       {{"href", R"(wss://host/%20!%22$%&'()*+,-./:;%3C=%3E@[/]%5E_%60%7B|%7D~)"},
        {"pathname", R"(/%20!%22$%&'()*+,-./:;%3C=%3E@[/]%5E_%60%7B|%7D~)"}}},
  };
  return table;
}

std::string url_component(const url::Url& url, std::string_view name) {
  if (name == "href") return url.href();
  if (name == "origin") return url.origin();
  if (name == "protocol") return url.protocol();
  if (name == "username") return url.username();
  if (name == "password") return url.password();
  if (name == "host") return url.host();
  if (name == "hostname") return url.hostname();
  if (name == "port") return url.port();
  if (name == "pathname") return url.pathname();
  if (name == "search") return url.search();
  return url.hash();
}

// One entry of a data file, or what is wrong with it.
std::expected<UrlTestEntry, std::string> entry_from(const json& object, const std::string& where) {
  const auto input = object.find("input");
  const auto base = object.find("base");
  if (input == object.end() || !input->is_string()) return std::unexpected(where + " has no input");
  if (base == object.end() || !(base->is_string() || base->is_null())) return std::unexpected(where + " has no base");
  UrlTestEntry entry{{input->get<std::string>(), std::nullopt}, where, json::object()};
  if (base->is_string()) entry.base = base->get<std::string>();
  if (object.value("failure", false)) {
    entry.expected["failure"] = true;
    return entry;
  }
  for (std::string_view name : url_components) {
    const auto value = object.find(name);
    if (value == object.end()) continue;
    if (!value->is_string()) return std::unexpected(where + ": " + std::string(name) + " is not a text");
    entry.expected[std::string(name)] = *value;
  }
  if (!entry.expected.contains("href")) return std::unexpected(where + " expects neither a failure nor an href");
  return entry;
}

}  // namespace

std::filesystem::path wpt_url_test_data_file() { return IVRO_TEST_DATA_DIR "/wpt/urltestdata.json"; }

std::filesystem::path more_url_test_data_file() { return IVRO_TEST_DATA_DIR "/more_url_test_data.json"; }

std::expected<json, std::string> read_url_test_json(const std::filesystem::path& file) {
  const auto text = read_text_file(file);
  if (!text) return std::unexpected(text.error());
  json data = json::parse(replace_lone_surrogate_escapes(*text), nullptr, false);
  if (data.is_discarded()) return std::unexpected(file.string() + " is not valid JSON");
  if (!data.is_array()) return std::unexpected(file.string() + " is not a JSON array");
  return data;
}

std::expected<std::vector<UrlTestEntry>, std::string> read_url_test_data(const std::filesystem::path& file) {
  const auto data = read_url_test_json(file);
  if (!data) return std::unexpected(data.error());
  std::vector<UrlTestEntry> entries;
  for (std::size_t index = 0; index < data->size(); ++index) {
    const json& item = (*data)[index];
    if (item.is_string()) continue;  // a comment
    const std::string where = file.filename().string() + " #" + std::to_string(index);
    if (!item.is_object()) return std::unexpected(file.string() + ": " + where + " is neither an entry nor a comment");
    auto entry = entry_from(item, where);
    if (!entry) return std::unexpected(file.string() + ": " + entry.error());
    entries.push_back(std::move(*entry));
  }
  return entries;
}

std::expected<std::vector<UrlTestEntry>, std::string> read_wpt_url_test_data() {
  auto entries = read_url_test_data(wpt_url_test_data_file());
  if (!entries) return entries;
  for (const Adjustment& adjustment : adjustments()) {
    bool found = false;
    for (UrlTestEntry& entry : *entries) {
      if (entry.input != adjustment.input) continue;
      if (adjustment.expected.contains("href")) entry.expected.erase("failure");
      entry.expected.update(adjustment.expected);
      found = true;
    }
    if (!found) {
      return std::unexpected(wpt_url_test_data_file().string() + " has no entry for the adjusted input " +
                             json(adjustment.input).dump());
    }
  }
  return entries;
}

json url_answer(const std::expected<url::Url, std::string>& url) {
  if (!url) return {{"failure", url.error()}};
  json answer = json::object();
  for (std::string_view name : url_components) answer[std::string(name)] = url_component(*url, name);
  return answer;
}

std::vector<std::string> answer_differences(const UrlTestEntry& entry, const json& answer) {
  const bool failure_expected = entry.expected.contains("failure");
  if (answer.contains("failure")) {
    if (failure_expected) return {};
    return {"unexpected failure: " + answer["failure"].dump()};
  }
  if (failure_expected) return {"expected failure, got " + answer.value("href", json()).dump()};
  std::vector<std::string> differences;
  for (const auto& [name, expected] : entry.expected.items()) {
    const auto actual = answer.find(name);
    if (actual != answer.end() && *actual == expected) continue;
    differences.push_back(name + ": expected " + expected.dump() + ", got " +
                          (actual == answer.end() ? std::string("nothing") : actual->dump()));
  }
  return differences;
}

}  // namespace ivro::testing
