#include "core/settings/settings.hpp"

#include <system_error>

#include "core/settings/settings_json.hpp"
#include "core/text/white_space.hpp"
#include "platform/files.hpp"
#include "platform/system_error_text.hpp"

namespace ivro::settings {
namespace {

constexpr std::string_view settings_file_name = "settings.json";

}  // namespace

std::expected<std::filesystem::path, std::string> settings_path(const ConfigFolder& folder) {
  if (!folder) {
    return std::unexpected("No se pudo resolver la carpeta de configuración: " + folder.error());
  }
  if (auto made = make_private_folder(*folder); !made) {
    return std::unexpected("No se pudo crear la carpeta de configuración: " + system_error_text(made.error()));
  }
  return *folder / settings_file_name;
}

std::optional<std::string> load_server_url(const ConfigFolder& folder) {
  auto path = settings_path(folder);
  if (!path) return std::nullopt;
  auto content = read_small_regular_file(*path, settings_file_size_limit);
  if (!content) return std::nullopt;
  auto stored = read_settings_json(*content);
  if (!stored) return std::nullopt;
  auto trimmed = trim_white_space(*stored);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

std::expected<void, std::string> store_server_url(const ConfigFolder& folder, std::string_view url) {
  auto path = settings_path(folder);
  if (!path) return std::unexpected(path.error());
  auto text = write_settings_json(url);
  if (!text) {
    return std::unexpected("No se pudo serializar la configuración: " + text.error());
  }
  if (auto replaced = replace_file_atomically(*path, *text); !replaced) {
    return std::unexpected("No se pudo guardar la configuración: " + system_error_text(replaced.error()));
  }
  return {};
}

}  // namespace ivro::settings
