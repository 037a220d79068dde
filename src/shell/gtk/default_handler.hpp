#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace ivro::shell::gtk {

// Asks the desktop to open the address with the program registered for its scheme (the
// default browser for web addresses, the mail program for mailto:). The address is handed
// over as the one argument of that program's command line; no command interpreter reads it,
// and it is never opened as a file. Schemes no program is registered for start nothing; which
// schemes may be handed over at all is the shell's rule, checked before this is called.
[[nodiscard]] std::expected<void, std::string> launch_default_handler(std::string_view uri);

// Asks the desktop to show a folder of the program's own choosing (the downloads folder) with
// the program registered for folders, handed the folder's address as its one argument.
[[nodiscard]] std::expected<void, std::string> open_folder(const std::filesystem::path& folder);

}  // namespace ivro::shell::gtk
