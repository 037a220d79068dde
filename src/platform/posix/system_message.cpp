#include "platform/system_message.hpp"

namespace ivro::platform {

// The C library's messages are UTF-8 in the locales this program runs in.
std::string system_message(std::error_code error) { return error.message(); }

}  // namespace ivro::platform
