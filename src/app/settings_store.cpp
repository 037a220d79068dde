#include "app/settings_store.hpp"

#include "core/settings/settings.hpp"
#include "shell/shell.hpp"

namespace ivro {

std::optional<std::string> load_server_url(const shell::Shell& app) {
  return settings::load_server_url(app.config_dir(), app.preset_config_dirs());
}

std::expected<void, std::string> store_server_url(const shell::Shell& app, std::string_view url) {
  return settings::store_server_url(app.config_dir(), url);
}

}  // namespace ivro
