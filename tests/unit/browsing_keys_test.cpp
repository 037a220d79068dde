/*
 * Checks three pure functions of the GTK backend: the action of a key press, the next zoom level,
 * and the choice of spelling dictionaries from the desktop's languages. None of them needs a
 * window or a display, so the tests pass plain values and compare results. The key and spelling
 * cases are tables whose names are printed on failure.
 */
#include "shell/gtk/browsing_keys.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/gtk/spelling.hpp"

namespace ivro::shell::gtk {
namespace {

struct KeyCase {
  const char* name;
  guint keyval;
  GdkModifierType modifiers;
  // Empty when the key press has no browsing action.
  std::optional<BrowsingAction> expected;
};

constexpr auto ctrl = GDK_CONTROL_MASK;
// Combining two of these enum values with `|` gives an integer in C++, hence the cast back.
constexpr auto ctrl_shift = static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_SHIFT_MASK);
// Num Lock held changes nothing.
constexpr auto ctrl_numlock = static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_MOD2_MASK);

TEST(BrowsingKeys, EachKeyHasItsActionAndNoOther) {
  // Key value and modifiers count together. Caps Lock turns r into R without setting Shift, so
  // Ctrl with R still reloads, while the same key value with Shift held does nothing. Plus is
  // accepted with Shift because many keyboard layouts need it to type the sign.
  const std::vector<KeyCase> cases{
      {"F5", GDK_KEY_F5, GdkModifierType{}, BrowsingAction::reload},
      {"Ctrl+R", GDK_KEY_r, ctrl, BrowsingAction::reload},
      {"Ctrl+R with Caps Lock", GDK_KEY_R, ctrl, BrowsingAction::reload},
      {"Ctrl+plus", GDK_KEY_plus, ctrl, BrowsingAction::zoom_in},
      {"Ctrl+Shift+plus", GDK_KEY_plus, ctrl_shift, BrowsingAction::zoom_in},
      {"Ctrl+equal", GDK_KEY_equal, ctrl, BrowsingAction::zoom_in},
      {"Ctrl+keypad plus", GDK_KEY_KP_Add, ctrl_numlock, BrowsingAction::zoom_in},
      {"Ctrl+minus", GDK_KEY_minus, ctrl, BrowsingAction::zoom_out},
      {"Ctrl+0", GDK_KEY_0, ctrl, BrowsingAction::zoom_reset},
      {"Alt+Left", GDK_KEY_Left, GDK_MOD1_MASK, BrowsingAction::back},
      {"Alt+Right", GDK_KEY_Right, GDK_MOD1_MASK, BrowsingAction::forward},
      {"Ctrl+P", GDK_KEY_p, ctrl, BrowsingAction::print},
      {"R alone", GDK_KEY_r, GdkModifierType{}, std::nullopt},
      {"Ctrl+Shift+R", GDK_KEY_R, ctrl_shift, std::nullopt},
      {"Ctrl+F5", GDK_KEY_F5, ctrl, std::nullopt},
      {"Left alone", GDK_KEY_Left, GdkModifierType{}, std::nullopt},
      {"Ctrl+Left", GDK_KEY_Left, ctrl, std::nullopt},
      {"Ctrl+Z (the edit menu's)", GDK_KEY_z, ctrl, std::nullopt},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(browsing_action(c.keyval, c.modifiers), c.expected) << c.name;
  }
}

TEST(BrowsingKeys, ZoomGoesStepByStepAndStopsAtTheEnds) {
  // The second argument is the direction, 1 for in and -1 for out. The steps are uneven: 1.1 is
  // followed by 1.25.
  EXPECT_DOUBLE_EQ(zoom_step(1.0, 1), 1.1);
  EXPECT_DOUBLE_EQ(zoom_step(1.1, 1), 1.25);
  EXPECT_DOUBLE_EQ(zoom_step(1.0, -1), 0.9);
  EXPECT_DOUBLE_EQ(zoom_step(0.9, -1), 0.8);
  // A level between two steps goes to the next one in that direction.
  EXPECT_DOUBLE_EQ(zoom_step(1.2, 1), 1.25);
  EXPECT_DOUBLE_EQ(zoom_step(1.2, -1), 1.1);
  // At either end the level comes back unchanged.
  EXPECT_DOUBLE_EQ(zoom_step(5.0, 1), 5.0);
  EXPECT_DOUBLE_EQ(zoom_step(0.3, -1), 0.3);
}

struct SpellingCase {
  const char* name;
  std::vector<std::string> desktop;
  std::vector<std::string> dictionaries;
  std::vector<std::string> expected;
};

TEST(Spelling, DesktopLanguagesMappedToDictionariesSpanishFirst) {
  // The order matters: bare `en` has no `en_EN` to match, so it takes the first English entry,
  // en_GB. Bare `de` finds de_DE although de_AT comes before it.
  const std::vector<std::string> installed{"de_AT", "de_DE", "en_GB", "en_US", "es_AR", "es_ES", "es_MX", "fr_FR"};
  // Several spellings of one language give a single dictionary, and codeset and modifier are
  // dropped. es_ES is added when the desktop names no Spanish, provided it is installed. In the
  // French and Argentine case es_AR moves to the front and the bare `es` after it adds nothing.
  const std::vector<SpellingCase> cases{
      {"no desktop language", {"C"}, installed, {"es_ES"}},
      {"Mexican Spanish", {"es_MX.UTF-8", "es_MX", "es.UTF-8", "es", "C"}, installed, {"es_MX"}},
      {"German desktop", {"de_DE.UTF-8", "de_DE", "de.UTF-8", "de", "C"}, installed, {"es_ES", "de_DE"}},
      {"bare language takes its country's", {"de", "C"}, installed, {"es_ES", "de_DE"}},
      {"bare language without its country's takes the first", {"en"}, installed, {"es_ES", "en_GB"}},
      {"Spanish after another language still first",
       {"fr_FR.UTF-8", "fr_FR", "es_AR", "es"},
       installed,
       {"es_AR", "fr_FR"}},
      {"modifier and codeset", {"de_AT.UTF-8@euro", "de_AT@euro", "de_AT"}, installed, {"es_ES", "de_AT"}},
      {"no dictionary for the desktop", {"it_IT", "it"}, installed, {"es_ES"}},
      {"no Spanish dictionary", {"fr_FR"}, {"en_US", "fr_FR"}, {"fr_FR"}},
      {"no dictionaries at all", {"es_ES"}, {}, {}},
  };
  for (const SpellingCase& c : cases) {
    EXPECT_EQ(spelling_languages(c.desktop, c.dictionaries), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace ivro::shell::gtk
