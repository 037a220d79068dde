#include "shell/dialog_title.hpp"

#include "core/url/url.hpp"

namespace ivro::shell {

std::string speaker_title(std::string_view page_address) {
  auto address = url::parse(page_address);
  // The parser's host getter leaves out the scheme's default port.
  const std::string host = address ? address->host() : std::string();
  return host.empty() ? "Esta página dice" : host + " dice";
}

}  // namespace ivro::shell
