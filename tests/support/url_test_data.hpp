#pragma once

#include <array>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/url/url.hpp"

namespace ivro::testing {

// The two files of URL test data, in the web-platform-tests format: a JSON array of comment
// strings and entries, each entry with "input", "base" (a text or null) and either
// "failure": true or the expected components.
//   - The web-platform-tests URL data, as it came (tests/data/wpt/urltestdata.json).
//   - Inputs of our own, with the web view's answers as expectations
//     (tests/data/more_url_test_data.json, written by tests/webview_url/write_more_url_test_data).
[[nodiscard]] std::filesystem::path wpt_url_test_data_file();
[[nodiscard]] std::filesystem::path more_url_test_data_file();

// The names of the URL API's getters that the data gives, in the data's order.
inline constexpr std::array<std::string_view, 11> url_components = {
    "href", "origin", "protocol", "username", "password", "host", "hostname", "port", "pathname", "search", "hash"};

// What to parse: an input, on its own or against a base.
struct UrlInput {
  std::string input;
  std::optional<std::string> base;
};

// One entry of a data file and where it stands ("urltestdata.json #12"), for reports.
struct UrlTestEntry : UrlInput {
  std::string where;
  nlohmann::json expected;  // {"failure": true}, or the components that the file gives
};

// A data file as JSON, with every lone surrogate escape read as U+FFFD (see url_test_data.cpp).
// Fails with the file's path when the file is missing or not JSON.
[[nodiscard]] std::expected<nlohmann::json, std::string> read_url_test_json(const std::filesystem::path& file);

// The entries of a data file. Fails with the file's path when the file cannot be read, or an
// entry lacks its input, its base, or an expectation (failure or href).
[[nodiscard]] std::expected<std::vector<UrlTestEntry>, std::string> read_url_test_data(
    const std::filesystem::path& file);

// The web-platform-tests data with the expectations that the URL Standard has changed since the
// data was written put right (the one table of such changes is in url_test_data.cpp). Fails also
// when a change finds no entry of its input, so that the table cannot outlive the data.
[[nodiscard]] std::expected<std::vector<UrlTestEntry>, std::string> read_wpt_url_test_data();

// A parser's answer in the form that both our parser and the web view give: {"failure": reason}
// or every component.
[[nodiscard]] nlohmann::json url_answer(const std::expected<url::Url, std::string>& url);

// What is wrong with an answer for an entry, or nothing: a failure must meet an expected
// failure; otherwise every component that the entry gives must match.
[[nodiscard]] std::vector<std::string> answer_differences(const UrlTestEntry& entry, const nlohmann::json& answer);

}  // namespace ivro::testing
