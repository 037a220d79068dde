#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace ivro {

namespace shell {
class Shell;
}

// The settings file of this application: in the configuration folder that the shell resolves.
[[nodiscard]] std::optional<std::string> load_server_url(const shell::Shell& app);
[[nodiscard]] std::expected<void, std::string> store_server_url(const shell::Shell& app, std::string_view url);

}  // namespace ivro
