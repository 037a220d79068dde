#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>

namespace ivro::testing {

// The web-platform-tests URL data (urltestdata.json) as JSON, with every lone surrogate escape read
// as U+FFFD (see url_test_data.cpp).
[[nodiscard]] nlohmann::json read_url_test_data(const std::filesystem::path& file);

}  // namespace ivro::testing
