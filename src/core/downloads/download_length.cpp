/*
 * Compares the three lengths known of a download, with the received count as the common term.
 */
#include "core/downloads/download_length.hpp"

#include <system_error>

namespace ivro {

std::optional<std::uint64_t> stored_length(const std::filesystem::path& file) {
  std::error_code error;
  const std::uintmax_t length = std::filesystem::file_size(file, error);
  // On failure file_size returns the largest value, not zero, so the error must be checked first.
  if (error) return std::nullopt;
  return length;
}

std::expected<void, std::string> check_download_complete(const DownloadLengths& lengths) {
  if (lengths.announced && *lengths.announced != lengths.received) {
    return std::unexpected("el servidor cortó la descarga: llegaron " + std::to_string(lengths.received) + " de " +
                           std::to_string(*lengths.announced) + " bytes");
  }
  // An empty `stored` differs from every number, so an unreadable length counts as incomplete.
  if (lengths.stored != lengths.received) return std::unexpected(std::string("el archivo descargado no está completo"));
  return {};
}

}  // namespace ivro
