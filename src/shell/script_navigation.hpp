#pragma once

#include <string>
#include <variant>

namespace ivro::shell {

// The load that a script of the program's is meant to start in its window. Page script can
// cancel a navigation that script started (calling window.stop() at every tick is enough), so
// the shell watches for it and starts the load itself when the page got in the way.
struct LoadAddress {
  // As the web view writes it (the URL parser's serialisation), to recognise the load.
  std::string url;
  friend bool operator==(const LoadAddress&, const LoadAddress&) = default;
};
struct ReloadPage {
  friend bool operator==(const ReloadPage&, const ReloadPage&) = default;
};
using ScriptNavigation = std::variant<std::monostate, LoadAddress, ReloadPage>;

}  // namespace ivro::shell
