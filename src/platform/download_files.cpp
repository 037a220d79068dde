/*
 * Moves a staging folder's path and hold together, leaving the source empty so that its destructor
 * removes nothing.
 */
#include "platform/download_files.hpp"

namespace ivro::platform {

StagingFolder::StagingFolder(StagingFolder&& other) noexcept
    : path_(std::exchange(other.path_, {})), hold_(std::exchange(other.hold_, no_hold)) {}

StagingFolder& StagingFolder::operator=(StagingFolder&& other) noexcept {
  if (this != &other) {
    // The folder owned so far goes first, while its path and hold are still known.
    remove();
    path_ = std::exchange(other.path_, {});
    hold_ = std::exchange(other.hold_, no_hold);
  }
  return *this;
}

StagingFolder::~StagingFolder() { remove(); }

}  // namespace ivro::platform
