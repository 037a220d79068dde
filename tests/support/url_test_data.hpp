#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/url/url.hpp"

namespace ivro::testing {

// The web-platform-tests URL data (urltestdata.json) as JSON, with every lone surrogate escape read
// as U+FFFD (see url_test_data.cpp).
[[nodiscard]] nlohmann::json read_url_test_data(const std::filesystem::path& file);

// The URL API's getter of that name ("href", "origin", "protocol", ... "hash").
[[nodiscard]] std::string url_component(const url::Url& url, std::string_view name);

}  // namespace ivro::testing
