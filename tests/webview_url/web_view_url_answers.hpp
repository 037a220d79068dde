#pragma once

#include <expected>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/url_test_data.hpp"

namespace ivro::testing {

// The web view's URL parser on every input, in one blank page of a fresh web view on the default
// GTK display: per input, in order, {"failure": reason} or every component (the form of
// url_answer). Fails when the web view does not answer.
[[nodiscard]] std::expected<std::vector<nlohmann::json>, std::string> web_view_url_answers(
    const std::vector<UrlInput>& inputs);

}  // namespace ivro::testing
