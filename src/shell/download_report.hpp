#pragma once

#include <span>
#include <string>
#include <string_view>

namespace ivro::shell {

// Why a download ended without a file.
struct DownloadFailure {
  enum class Kind {
    // The server could not be reached, or hung up before it answered.
    no_connection,
    // The server answered with an error status (`status`).
    server_error,
    // The transfer broke off before the whole file had come.
    cut_short,
    // The file came but could not be put in the download folder.
    not_saved,
  };
  Kind kind = Kind::no_connection;
  int status = 0;
};

// The reason as the bar tells it after the name: "sin conexión", "el servidor respondió 500".
[[nodiscard]] std::string download_failure_reason(const DownloadFailure& failure);

struct DownloadReport {
  enum class State { running, saved, failed };
  // The name it is saved under once saved; until then the name the server or the link gave it.
  std::string name;
  State state = State::running;
  DownloadFailure failure;
};

// The line of a window's download bar about the downloads it shows together, oldest first, in
// the folder named `folder` (its name as the user reads it). One download is told by name
// ("Descargando «informe.pdf»…", "Descargado «informe.pdf» en Descargas", "No se pudo descargar
// «informe.pdf»: sin conexión"); several by how many ran and how they ended ("3 descargas: 2
// guardadas en Descargas, 1 en curso"), so that a page that starts many cannot pass all but the
// latest off unseen.
[[nodiscard]] std::string download_bar_text(std::span<const DownloadReport> reports, std::string_view folder);

// Whether the bar offers to open the download folder: only when a file of its downloads is, or
// is being put, there.
[[nodiscard]] bool download_bar_offers_folder(std::span<const DownloadReport> reports);

}  // namespace ivro::shell
