// The server address rules, fed anything a user may type.
#include "core/address/server_address.hpp"
#include "fuzz_input.hpp"

using ivro::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto address = ivro::normalize_server_url(ivro::fuzz::as_text(data, size));
  if (!address) {
    require(!address.error().empty(), "a refused address says why");
    return 0;
  }
  require(address->starts_with("http://") || address->starts_with("https://"), "an address is http or https");
  require(!address->ends_with('/'), "an address ends without a slash");
  auto again = ivro::normalize_server_url(*address);
  require(again.has_value() && *again == *address, "a normalised address normalises to itself");
  return 0;
}
