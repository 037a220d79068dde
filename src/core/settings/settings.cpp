/*
 * Keeps one server address in settings.json and finds it again at load time. A load takes the
 * user's own file first, then the machine policy, then the preset folders, and reports trouble as
 * no address; a save writes only the user's file and returns the cause of a failure. Both go
 * through settings_path, so even a load may create the folder.
 */
#include "core/settings/settings.hpp"

#include <system_error>

#include "core/settings/settings_json.hpp"
#include "core/text/white_space.hpp"
#include "platform/files.hpp"
#include "platform/system_error_text.hpp"

namespace ivro::settings {
namespace {

constexpr std::string_view settings_file_name = "settings.json";

// Whether the file is there as far as anyone can tell: a file that cannot even be looked at
// still belongs to whoever put it there, and must not let a preset take its place.
bool may_exist(const std::filesystem::path& file) {
  // The error_code overload reports failure without throwing. A denied lookup gives a type other
  // than not_found, so it counts as present, and so does a dangling link, because links are not
  // followed.
  std::error_code error;
  return std::filesystem::symlink_status(file, error).type() != std::filesystem::file_type::not_found;
}

std::optional<std::string> read_server_url(const std::filesystem::path& file) {
  auto content = platform::read_small_regular_file(file, settings_file_size_limit);
  if (!content) return std::nullopt;
  auto stored = read_settings_json(*content);
  if (!stored) return std::nullopt;
  auto trimmed = trim_white_space(*stored);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

}  // namespace

std::expected<std::filesystem::path, std::string> settings_path(const ConfigFolder& folder) {
  if (!folder) {
    return std::unexpected("No se pudo resolver la carpeta de configuración: " + folder.error());
  }
  if (auto made = platform::make_private_folder(*folder); !made) {
    return std::unexpected("No se pudo crear la carpeta de configuración: " +
                           platform::system_error_text(made.error()));
  }
  return *folder / settings_file_name;
}

std::optional<std::string> load_server_url(const ConfigFolder& folder,
                                           std::span<const std::filesystem::path> preset_folders,
                                           std::optional<std::string_view> machine_policy) {
  auto own = settings_path(folder);
  // Once this file may exist its answer is final: a damaged or blank one gives nothing, with no
  // fallback. If the folder fails, the search goes on below.
  if (own && may_exist(*own)) return read_server_url(*own);
  if (machine_policy) {
    auto trimmed = trim_white_space(*machine_policy);
    // The limit applies to the untrimmed policy, so padding beyond 65536 bytes makes it pass to
    // the presets.
    if (!trimmed.empty() && machine_policy->size() <= settings_file_size_limit) return std::string(trimmed);
  }
  for (const auto& preset : preset_folders) {
    auto file = preset / settings_file_name;
    if (may_exist(file)) return read_server_url(file);
  }
  return std::nullopt;
}

std::expected<void, std::string> store_server_url(const ConfigFolder& folder, std::string_view url) {
  auto path = settings_path(folder);
  if (!path) return std::unexpected(path.error());
  // Serialized before the file is touched, so text that cannot be written as JSON leaves the old
  // settings intact.
  auto text = write_settings_json(url);
  if (!text) {
    return std::unexpected("No se pudo serializar la configuración: " + text.error());
  }
  if (auto replaced = platform::replace_file_atomically(*path, *text); !replaced) {
    return std::unexpected("No se pudo guardar la configuración: " + platform::system_error_text(replaced.error()));
  }
  return {};
}

}  // namespace ivro::settings
