#include <string>

#include "app/window_operations.hpp"
#include "core/text/json_string_literal.hpp"
#include "core/url/url.hpp"
#include "shell/shell.hpp"

namespace ivro {

std::expected<void, std::string> show_main_window(shell::Shell& app, std::string_view url) {
  auto parsed = url::parse(url);
  if (!parsed) return std::unexpected("URL inválida: " + parsed.error());
  // The window shows the user's server and nothing else: a javascript: or data: address would
  // run its script in the program's window, file: would show local files, and the program's
  // own scheme would hand a page the built-in page's commands. Saving only ever yields http
  // and https, so this turns away a settings file edited by someone else.
  if (parsed->scheme() != "http" && parsed->scheme() != "https") {
    return std::unexpected("URL inválida: el esquema " + parsed->scheme() + " no es http ni https");
  }

  if (app.has_window(labels::main)) {
    // The text as given, not the parsed form: the caller chose it, the web view parses it
    // again. replace() keeps the old server page out of the back history, and the window
    // keeps whatever focus it has.
    app.eval_script(labels::main, "window.location.replace(" + json_string_literal(url) + ");",
                    shell::LoadAddress{parsed->href()});
    return {};
  }

  return app.create_window({
      .label = std::string(labels::main),
      .title = "IVRO",
      .content = shell::ExternalPage{parsed->href()},
      .inner_size = {.width = 1280, .height = 820},
      .min_inner_size = {.width = 900, .height = 600},
      .resizable = true,
      .centered = false,
  });
}

}  // namespace ivro
