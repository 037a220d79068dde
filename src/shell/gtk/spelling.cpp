#include "shell/gtk/spelling.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

#include <enchant.h>

#include "core/text/ascii_case.hpp"

namespace ivro::shell::gtk {
namespace {

constexpr std::string_view spanish = "es";

// "es_MX.UTF-8@euro" names the language "es_MX"; "C" and "POSIX" name none.
std::optional<std::string> language_tag(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale.empty() || locale == "C" || locale == "POSIX") return std::nullopt;
  return std::string(locale);
}

std::string_view language_of(std::string_view tag) { return tag.substr(0, tag.find('_')); }

bool has(std::span<const std::string> list, std::string_view item) {
  return std::ranges::find(list, item) != list.end();
}

// The dictionary for a language without a country: its country's own, else the first one.
std::optional<std::string> dictionary_of_language(std::string_view language,
                                                  std::span<const std::string> dictionaries) {
  std::string own(language);
  own += '_';
  for (char letter : language) own += ascii::to_upper(letter);
  if (has(dictionaries, own)) return own;
  std::vector<std::string> same_language;
  for (const std::string& dictionary : dictionaries) {
    if (language_of(dictionary) == language && dictionary != language) same_language.push_back(dictionary);
  }
  if (same_language.empty()) return std::nullopt;
  return *std::ranges::min_element(same_language);
}

}  // namespace

std::vector<std::string> spelling_languages(std::span<const std::string> desktop,
                                            std::span<const std::string> dictionaries) {
  std::vector<std::string> chosen;
  auto choose = [&](std::string_view tag) {
    const std::string_view language = language_of(tag);
    if (std::ranges::any_of(chosen, [language](const std::string& c) { return language_of(c) == language; })) return;
    if (has(dictionaries, tag)) {
      chosen.emplace_back(tag);
    } else if (tag == language) {
      if (auto dictionary = dictionary_of_language(language, dictionaries)) chosen.push_back(std::move(*dictionary));
    }
  };
  for (const std::string& locale : desktop) {
    if (auto tag = language_tag(locale)) choose(*tag);
  }
  choose(spanish);
  std::ranges::stable_partition(chosen, [](const std::string& tag) { return language_of(tag) == spanish; });
  return chosen;
}

std::vector<std::string> installed_dictionaries() {
  struct BrokerFree {
    void operator()(EnchantBroker* broker) const noexcept { enchant_broker_free(broker); }
  };
  std::unique_ptr<EnchantBroker, BrokerFree> broker(enchant_broker_init());
  std::vector<std::string> found;
  if (!broker) return found;
  enchant_broker_list_dicts(
      broker.get(),
      [](const char* tag, const char* /*provider_name*/, const char* /*provider_description*/,
         const char* /*provider_file*/, void* list) noexcept {
        try {
          if (tag != nullptr) static_cast<std::vector<std::string>*>(list)->emplace_back(tag);
        } catch (...) {
          // A dictionary that cannot be listed is one fewer to choose from.
        }
      },
      &found);
  return found;
}

namespace {

void enable_spell_checking(WebKitWebContext* context) {
  std::vector<std::string> desktop;
  for (const char* const* name = g_get_language_names(); *name != nullptr; ++name) desktop.emplace_back(*name);
  const std::vector<std::string> languages = spelling_languages(desktop, installed_dictionaries());
  std::vector<const char*> list;
  list.reserve(languages.size() + 1);
  for (const std::string& language : languages) list.push_back(language.c_str());
  list.push_back(nullptr);
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
  webkit_web_context_set_spell_checking_languages(context, list.data());
}

// Runs before the web view passes the key on to its page, so the page's checker is on before
// the key's text arrives.
gboolean on_key_press(GtkWidget* widget, GdkEvent* /*event*/, gpointer /*data*/) noexcept {
  WebKitWebContext* context = webkit_web_view_get_context(WEBKIT_WEB_VIEW(widget));
  if (webkit_web_context_get_spell_checking_enabled(context) == FALSE) {
    try {
      enable_spell_checking(context);
    } catch (...) {
      // Without its languages the checker underlines nothing; typing goes on as before.
    }
  }
  g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(&on_key_press), nullptr);
  return FALSE;
}

}  // namespace

void enable_spell_checking_on_first_key(WebKitWebView* web_view) {
  // The handler needs nothing but the web view that emits it, so it lives exactly as long.
  g_signal_connect(web_view, "key-press-event", G_CALLBACK(&on_key_press), nullptr);
}

}  // namespace ivro::shell::gtk
