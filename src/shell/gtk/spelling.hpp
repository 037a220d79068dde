#pragma once

#include <span>
#include <string>
#include <vector>

#include <webkit2/webkit2.h>

namespace ivro::shell::gtk {

// The spell-checking dictionaries for the desktop's languages, Spanish first. `desktop` is the
// desktop's language list in order of preference as the locale names it ("es_MX.UTF-8", "es",
// "C"); `dictionaries` the installed dictionaries ("es_ES", "en_US"). A language without a
// country takes its country's own dictionary ("de" → "de_DE") or, failing that, the first one
// of that language; a language with a dictionary of its own already chosen adds nothing more.
// Spanish goes first, whether or not the desktop asks for it, when a dictionary for it exists.
[[nodiscard]] std::vector<std::string> spelling_languages(std::span<const std::string> desktop,
                                                          std::span<const std::string> dictionaries);

// The installed dictionaries of the spell checker that the web view uses.
[[nodiscard]] std::vector<std::string> installed_dictionaries();

// Turns on spell checking in the text fields of every web view of the web view's context, in
// the desktop's languages with Spanish first, at the first key pressed in the web view. Loading
// the dictionaries takes tens of milliseconds and several MiB; a session in which the user types
// nothing never pays for them. Without a dictionary nothing is underlined.
void enable_spell_checking_on_first_key(WebKitWebView* web_view);

}  // namespace ivro::shell::gtk
