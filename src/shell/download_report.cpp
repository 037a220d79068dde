/*
 * Words the text of a window's download bar from the reports it is given, keeping no state of its
 * own. A single report is told by name, with the reason if it failed; several are counted by state
 * and joined into one line. The same reports decide whether the bar offers to open the folder.
 */
#include "shell/download_report.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace ivro::shell {
namespace {

std::string quoted(std::string_view name) { return "«" + std::string(name) + "»"; }

std::size_t count_in(std::span<const DownloadReport> reports, DownloadReport::State state) {
  return static_cast<std::size_t>(
      std::ranges::count_if(reports, [state](const DownloadReport& report) { return report.state == state; }));
}

// "2 guardadas", "1 fallida": the count and the word agreeing with it.
std::string counted(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string one_download(const DownloadReport& report, std::string_view folder) {
  switch (report.state) {
    case DownloadReport::State::running:
      return "Descargando " + quoted(report.name) + "…";
    case DownloadReport::State::saved:
      return "Descargado " + quoted(report.name) + " en " + std::string(folder);
    case DownloadReport::State::failed:
      return "No se pudo descargar " + quoted(report.name) + ": " + download_failure_reason(report.failure);
  }
  // Each named state returns above; this is reached only by a value outside the enumeration's
  // names.
  return {};
}

}  // namespace

std::string download_failure_reason(const DownloadFailure& failure) {
  switch (failure.kind) {
    case DownloadFailure::Kind::no_connection:
      return "sin conexión";
    case DownloadFailure::Kind::server_error:
      // `status` is read for this kind alone; the others leave it unused.
      return "el servidor respondió " + std::to_string(failure.status);
    case DownloadFailure::Kind::cut_short:
      return "la transferencia se cortó antes del final";
    case DownloadFailure::Kind::not_saved:
      return "no se pudo guardar en la carpeta de descargas";
  }
  return {};
}

std::string download_bar_text(std::span<const DownloadReport> reports, std::string_view folder) {
  if (reports.empty()) return {};
  if (reports.size() == 1) return one_download(reports.front(), folder);
  std::vector<std::string> parts;
  if (const std::size_t saved = count_in(reports, DownloadReport::State::saved); saved > 0) {
    parts.push_back(counted(saved, "guardada", "guardadas") + " en " + std::string(folder));
  }
  if (const std::size_t running = count_in(reports, DownloadReport::State::running); running > 0) {
    // These words are the same for one and for many, so no agreement is needed.
    parts.push_back(std::to_string(running) + " en curso");
  }
  if (const std::size_t failed = count_in(reports, DownloadReport::State::failed); failed > 0) {
    parts.push_back(counted(failed, "fallida", "fallidas"));
  }
  // At least two reports reach this line, so the plural always fits. One saved and two failed in
  // Descargas give "3 descargas: 1 guardada en Descargas, 2 fallidas"; states with a count of zero
  // are left out.
  std::string text = std::to_string(reports.size()) + " descargas: ";
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : ", ") + parts[i];
  return text;
}

// Without reports the answer is false.
bool download_bar_offers_folder(std::span<const DownloadReport> reports) {
  return std::ranges::any_of(
      reports, [](const DownloadReport& report) { return report.state != DownloadReport::State::failed; });
}

}  // namespace ivro::shell
