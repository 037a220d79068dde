#pragma once

#include <string>
#include <string_view>

namespace ivro::shell {

// The title of a dialog that a page opens (alert, confirm, prompt, the leave-page question):
// who is speaking, as browsers say it, "127.0.0.1:1880 dice". The host as the URL parser writes
// it, with the port only when it is not the scheme's own. A page without a host (none loaded
// yet, or an address the parser refuses) is "Esta página dice". A page cannot choose any
// other title, so it never speaks as the program.
[[nodiscard]] std::string speaker_title(std::string_view page_address);

// The title of the program's own message (the version message, which the menu item of that
// name asks for): a box no page can open.
inline constexpr std::string_view program_message_title = "Acerca de IVRO";

}  // namespace ivro::shell
