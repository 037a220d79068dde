#include "app/browser.hpp"

#include "core/url/url.hpp"
#include "shell/shell.hpp"

namespace ivro {
namespace {

constexpr std::string_view failure_prefix = "No se pudo abrir el navegador: ";

std::string failure(std::string_view reason) { return std::string(failure_prefix) + std::string(reason); }

}  // namespace

std::expected<void, std::string> open_in_browser(shell::Shell& app, std::string_view url) {
  // Only web addresses reach the desktop's handler: anything else could name a local program
  // or file, which is not this operation's business.
  auto parsed = url::parse(url);
  if (!parsed) return std::unexpected(failure("no es una dirección web válida."));
  if (parsed->scheme() != "http" && parsed->scheme() != "https") {
    return std::unexpected(failure("solo se abren direcciones http o https."));
  }
  if (auto launched = app.launch_default_handler(url); !launched) return std::unexpected(failure(launched.error()));
  return {};
}

}  // namespace ivro
