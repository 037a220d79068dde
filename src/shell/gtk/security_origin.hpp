#pragma once

#include <string>

namespace ivro::shell::gtk {

// The origin of an address (scheme, host and port) as the engine writes it, or nothing for an
// address without an origin of that form.
[[nodiscard]] std::string origin_of(const char* uri);

// The host of an address's origin, or nothing.
[[nodiscard]] std::string origin_host_of(const char* uri);

}  // namespace ivro::shell::gtk
