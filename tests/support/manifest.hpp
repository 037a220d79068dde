#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace ivro::testing {

// One text entry of manifest/app.json ("version", "identifier", "makerNotice", ...), read from
// the file when the test runs, so that a test compares what the build compiled into the program
// with the manifest itself rather than with a copy typed into the test.
[[nodiscard]] std::expected<std::string, std::string> manifest_text(std::string_view key);

}  // namespace ivro::testing
