/*
 * Works out, from environment variables alone, which folders belong to this program. app_dir takes
 * a variable and its fallback from rule_for, reads them through absolute_from_env and appends the
 * identifier, while system_config_dirs splits a colon-separated list itself and never looks at
 * HOME. The environment is read again on each call and the disk is not touched.
 */
#include "shell/gtk/app_dirs.hpp"

#include <cstdlib>
#include <optional>
#include <ranges>
#include <string_view>

#include "ivro/identity.hpp"

namespace ivro::shell::gtk {
namespace {

struct BaseRule {
  const char* variable;
  std::string_view home_default;
};

BaseRule rule_for(UserBase base) {
  switch (base) {
    case UserBase::config:
      return {"XDG_CONFIG_HOME", ".config"};
    case UserBase::data:
      return {"XDG_DATA_HOME", ".local/share"};
    case UserBase::cache:
      return {"XDG_CACHE_HOME", ".cache"};
  }
  return {"XDG_CONFIG_HOME", ".config"};
}

// The base directory rules tell programs to ignore relative paths in these variables.
std::optional<std::filesystem::path> absolute_from_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::filesystem::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

}  // namespace

std::expected<std::filesystem::path, std::string> app_dir(UserBase base) {
  const BaseRule rule = rule_for(base);
  std::optional<std::filesystem::path> folder = absolute_from_env(rule.variable);
  if (!folder) {
    // HOME must pass the same test. With XDG_DATA_HOME=data and HOME=/home/u the relative value is
    // dropped and the folder becomes /home/u/.local/share.
    std::optional<std::filesystem::path> home = absolute_from_env("HOME");
    if (!home) return std::unexpected("unknown path");
    folder = *home / rule.home_default;
  }
  return *folder / identity::identifier;
}

std::vector<std::filesystem::path> system_config_dirs() {
  const char* value = std::getenv("XDG_CONFIG_DIRS");
  std::string_view list = value == nullptr || *value == '\0' ? "/etc/xdg" : value;
  std::vector<std::filesystem::path> folders;
  for (auto entry : std::views::split(list, ':')) {
    std::filesystem::path folder(std::string_view(entry.begin(), entry.end()));
    // An empty entry is not absolute either, so "/a::/b" gives two folders.
    if (folder.is_absolute()) folders.push_back(folder / identity::identifier);
  }
  return folders;
}

}  // namespace ivro::shell::gtk
