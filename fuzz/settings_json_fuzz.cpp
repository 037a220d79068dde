// The settings file reader, fed any file a user or another program may leave there.
#include "core/settings/settings_json.hpp"
#include "fuzz_input.hpp"

using ivro::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto address = ivro::read_settings_json(ivro::fuzz::as_text(data, size));
  if (!address) return 0;
  auto written = ivro::write_settings_json(*address);
  require(written.has_value(), "an address read from a settings file can be written");
  require(ivro::read_settings_json(*written) == address, "written settings read back the same address");
  return 0;
}
