#include "platform/system_error_text.hpp"

namespace ivro {

std::string system_error_text(std::error_code error) {
  return error.message() + " (os error " + std::to_string(error.value()) + ")";
}

}  // namespace ivro
