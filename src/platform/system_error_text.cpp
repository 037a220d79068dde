/*
 * Joins the platform's message and the error's number, which reads alike in every language.
 */
#include "platform/system_error_text.hpp"

#include "platform/system_message.hpp"

namespace ivro::platform {

std::string system_error_text(std::error_code error) {
  return platform::system_message(error) + " (os error " + std::to_string(error.value()) + ")";
}

}  // namespace ivro::platform
