#include "app/settings_store.hpp"

#include "core/settings/settings.hpp"
#include "platform/machine_policy.hpp"
#include "shell/shell.hpp"

namespace ivro {
namespace {

// Where the machine's policy (group policy, or the ADMX template in packaging/windows/policy)
// keeps the server address that an administrator gives every user.
constexpr std::string_view policy_key = "SOFTWARE\\Policies\\VeskaStudio\\IVRO";
constexpr std::string_view policy_value = "ServerUrl";

}  // namespace

std::optional<std::string> load_server_url(const shell::Shell& app) {
  const auto policy = platform::machine_policy_text(policy_key, policy_value, settings::settings_file_size_limit);
  return settings::load_server_url(app.config_dir(), app.preset_config_dirs(), policy);
}

std::expected<void, std::string> store_server_url(const shell::Shell& app, std::string_view url) {
  return settings::store_server_url(app.config_dir(), url);
}

}  // namespace ivro
