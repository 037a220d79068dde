#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ivro::platform {

// Saves of `target` name their temporary files "." + name + "." + process id + "." + number +
// ".tmp", beside the target; the prefix is all up to the process id.
[[nodiscard]] std::string temporary_prefix(const std::filesystem::path& target);

// Whether `name` is one of those names for this `prefix`, whichever process made it.
[[nodiscard]] bool is_temporary_name(std::string_view name, std::string_view prefix);

}  // namespace ivro::platform
