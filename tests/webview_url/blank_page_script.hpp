#pragma once

#include <chrono>
#include <expected>
#include <string>

namespace ivro::testing {

// Runs `script` in a blank page (base http://localhost/) of a fresh web view, on the default GTK
// display, and answers the text that the script's last expression gives. A web view that has not
// answered within `timeout` counts as a failure, so a hung web process cannot hang the test.
[[nodiscard]] std::expected<std::string, std::string> run_in_blank_page(const std::string& script,
                                                                        std::chrono::seconds timeout);

}  // namespace ivro::testing
