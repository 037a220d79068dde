#include "core/downloads/download_length.hpp"

namespace ivro {

std::expected<void, std::string> check_download_complete(const DownloadLengths& lengths) {
  if (lengths.announced && *lengths.announced != lengths.received) {
    return std::unexpected("el servidor cortó la descarga: llegaron " + std::to_string(lengths.received) + " de " +
                           std::to_string(*lengths.announced) + " bytes");
  }
  if (lengths.stored != lengths.received) return std::unexpected(std::string("el archivo descargado no está completo"));
  return {};
}

}  // namespace ivro
