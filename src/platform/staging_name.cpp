/*
 * Makes and recognises staging folder names from one prefix, alphabet and length; changing any of
 * them also changes which existing folders are recognised.
 */
#include "platform/staging_name.hpp"

#include <algorithm>
#include <random>

namespace ivro::platform {
namespace {

constexpr std::string_view prefix = ".descarga-";
constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t random_length = 6;

}  // namespace

std::string new_staging_name() {
  std::random_device random;
  // Both bounds are inclusive: 62 letters give indexes 0 to 61.
  std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
  std::string name(prefix);
  for (std::size_t i = 0; i < random_length; ++i) name += letters[pick(random)];
  return name;
}

bool is_staging_name(std::string_view name) {
  // The length must be exactly 10 + 6 = 16.
  if (name.size() != prefix.size() + random_length || !name.starts_with(prefix)) return false;
  return std::ranges::all_of(name.substr(prefix.size()),
                             [](char c) { return letters.find(c) != std::string_view::npos; });
}

}  // namespace ivro::platform
