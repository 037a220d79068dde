#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace ivro {

namespace shell {
class Shell;
}

// Opens an absolute http or https address in the user's default browser, without waiting.
[[nodiscard]] std::expected<void, std::string> open_in_browser(shell::Shell& app, std::string_view url);

}  // namespace ivro
