#include "shell/download_report.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ivro::shell {
namespace {

using State = DownloadReport::State;
using Kind = DownloadFailure::Kind;

DownloadReport running(std::string name) { return {.name = std::move(name), .state = State::running, .failure = {}}; }
DownloadReport saved(std::string name) { return {.name = std::move(name), .state = State::saved, .failure = {}}; }
DownloadReport failed(std::string name, DownloadFailure failure = {}) {
  return {.name = std::move(name), .state = State::failed, .failure = failure};
}

TEST(DownloadReport, TheReasonOfAFailure) {
  const struct {
    DownloadFailure failure;
    const char* reason;
  } cases[] = {
      {{.kind = Kind::no_connection}, "sin conexión"},
      {{.kind = Kind::server_error, .status = 500}, "el servidor respondió 500"},
      {{.kind = Kind::server_error, .status = 404}, "el servidor respondió 404"},
      {{.kind = Kind::cut_short}, "la transferencia se cortó antes del final"},
      {{.kind = Kind::not_saved}, "no se pudo guardar en la carpeta de descargas"},
  };
  for (const auto& test : cases) EXPECT_EQ(download_failure_reason(test.failure), test.reason);
}

TEST(DownloadReport, WhatTheBarSays) {
  const struct {
    std::vector<DownloadReport> reports;
    const char* text;
    bool offers_folder;
  } cases[] = {
      {{running("informe.pdf")}, "Descargando «informe.pdf»…", true},
      {{saved("informe (1).pdf")}, "Descargado «informe (1).pdf» en Descargas", true},
      {{failed("ventas.pdf", {.kind = Kind::no_connection})}, "No se pudo descargar «ventas.pdf»: sin conexión", false},
      {{failed("rechazado.pdf", {.kind = Kind::server_error, .status = 500})},
       "No se pudo descargar «rechazado.pdf»: el servidor respondió 500",
       false},
      {{saved("a.pdf"), saved("b.pdf"), saved("c.pdf")}, "3 descargas: 3 guardadas en Descargas", true},
      {{saved("a.pdf"), running("b.pdf")}, "2 descargas: 1 guardada en Descargas, 1 en curso", true},
      {{failed("a.pdf"), saved("b.pdf"), failed("c.pdf"), running("d.pdf")},
       "4 descargas: 1 guardada en Descargas, 1 en curso, 2 fallidas",
       true},
      {{failed("a.pdf"), failed("b.pdf")}, "2 descargas: 2 fallidas", false},
      {{running("a.pdf"), running("b.pdf"), failed("c.pdf")}, "3 descargas: 2 en curso, 1 fallida", true},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(download_bar_text(test.reports, "Descargas"), test.text);
    EXPECT_EQ(download_bar_offers_folder(test.reports), test.offers_folder) << test.text;
  }
}

}  // namespace
}  // namespace ivro::shell
