#include "core/settings/settings.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

#include "platform/atomic_file.hpp"
#include "core/settings/settings_json.hpp"
#include "platform/system_error_text.hpp"
#include "core/text/white_space.hpp"

namespace ivro::settings {
namespace {

constexpr std::string_view settings_file_name = "settings.json";

// The whole file, or nothing when it is missing or cannot be read to the end.
std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string content;
  std::array<char, 4096> buffer{};
  ssize_t count = 0;
  while ((count = ::read(fd, buffer.data(), buffer.size())) != 0) {
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) break;
    content.append(buffer.data(), static_cast<std::size_t>(count));
  }
  ::close(fd);
  if (count < 0) return std::nullopt;
  return content;
}

}  // namespace

std::expected<std::filesystem::path, std::string> settings_path(const ConfigFolder& folder) {
  if (!folder) {
    return std::unexpected("No se pudo resolver la carpeta de configuración: " + folder.error());
  }
  std::error_code error;
  std::filesystem::create_directories(*folder, error);
  if (error) {
    return std::unexpected("No se pudo crear la carpeta de configuración: " + system_error_text(error));
  }
  return *folder / settings_file_name;
}

std::optional<std::string> load_server_url(const ConfigFolder& folder) {
  auto path = settings_path(folder);
  if (!path) return std::nullopt;
  auto content = read_whole_file(*path);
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
