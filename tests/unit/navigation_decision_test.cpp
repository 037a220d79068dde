#include "shell/navigation_decision.hpp"

#include "shell/hand_off_budget.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ivro::shell {
namespace {

struct Case {
  std::string what;
  NavigationRequest request;
  NavigationVerdict verdict;
};

constexpr auto click = NavigationKind::link_click;
constexpr auto new_window = NavigationKind::new_window;
constexpr auto opened = NavigationKind::opened_window;
constexpr auto other = NavigationKind::other;

// Each row: what the page asked for, and where it has to end up.
const std::vector<Case> cases{
    // Clicks on web addresses.
    {"a click within the server", {click, true, "https", true, true}, NavigationVerdict::stay},
    {"a click to another site", {click, true, "https", false, false}, NavigationVerdict::outside},
    {"a click to another site over http", {click, true, "http", false, false}, NavigationVerdict::outside},
    {"a click back to the server from a sign-in page", {click, true, "https", true, false}, NavigationVerdict::stay},
    {"a click within a sign-in page reached by a redirect",
     {click, true, "https", false, true},
     NavigationVerdict::stay},
    {"a link the page's script clicks without the user",
     {click, false, "https", false, false},
     NavigationVerdict::stay},
    // What is not a click stays, wherever it leads: the way through a single sign-on.
    {"a redirect to another site", {other, false, "https", false, false}, NavigationVerdict::stay},
    {"a script navigation in a click handler", {other, true, "https", false, false}, NavigationVerdict::stay},
    {"the program's move to the stored server", {other, true, "https", true, false}, NavigationVerdict::stay},
    // New windows.
    {"target=_blank to another site", {new_window, true, "https", false, false}, NavigationVerdict::outside},
    {"target=_blank within the server", {new_window, true, "https", true, true}, NavigationVerdict::outside},
    {"window.open of another site by the user", {opened, true, "https", false, false}, NavigationVerdict::outside},
    {"window.open without the user", {opened, false, "https", false, false}, NavigationVerdict::drop},
    // The server's own windows, opened for the page at the user's click, are the program's.
    {"window.open of the server by the user", {opened, true, "http", true, true}, NavigationVerdict::popup},
    {"window.open of a blank window by the user", {opened, true, "about", false, false}, NavigationVerdict::popup},
    {"window.open of the server without the user", {opened, false, "https", true, true}, NavigationVerdict::drop},
    {"window.open of a blank window without the user", {opened, false, "about", false, false}, NavigationVerdict::drop},
    {"window.open of the site the window shows, not the server's",
     {opened, true, "https", false, true},
     NavigationVerdict::outside},
    {"window.open of the program's own page", {opened, true, "ivro", false, false}, NavigationVerdict::drop},
    {"window.open of a data: document", {opened, true, "data", false, false}, NavigationVerdict::drop},
    {"window.open of the server from a page window",
     {opened, true, "https", true, false, true},
     NavigationVerdict::drop},
    {"one popup short of the most",
     {opened, true, "https", true, true, false, most_popups - 1},
     NavigationVerdict::popup},
    // Past the most, the server's window goes to the browser, as before there were popups.
    {"the server's window past the most popups",
     {opened, true, "https", true, true, false, most_popups},
     NavigationVerdict::outside},
    {"a blank window past the most popups",
     {opened, true, "about", false, false, false, most_popups},
     NavigationVerdict::drop},
    {"a new window on mailto:", {new_window, true, "mailto", false, false}, NavigationVerdict::outside},
    {"a new blank window", {new_window, true, "about", false, false}, NavigationVerdict::drop},
    {"a new window on a data: document", {new_window, true, "data", false, false}, NavigationVerdict::drop},
    {"a new window on the program's own page", {new_window, true, "ivro", false, false}, NavigationVerdict::drop},
    // Other programs' addresses never replace the page.
    {"a mailto: link", {click, true, "mailto", false, false}, NavigationVerdict::outside},
    {"a tel: link", {click, true, "tel", false, false}, NavigationVerdict::outside},
    {"another program's address set by a click handler",
     {other, true, "zoommtg", false, false},
     NavigationVerdict::drop},
    {"a remote mount", {click, true, "smb", false, false}, NavigationVerdict::drop},
    {"a help viewer's address", {click, true, "help", false, false}, NavigationVerdict::drop},
    {"a new window on an ssh: address", {new_window, true, "ssh", false, false}, NavigationVerdict::drop},
    {"a mailto: redirect without the user", {other, false, "mailto", false, false}, NavigationVerdict::drop},
    // Nothing that names local files or runs what it carries leaves the program.
    {"a file: link", {click, true, "file", false, false}, NavigationVerdict::drop},
    {"a javascript: link", {click, true, "javascript", false, false}, NavigationVerdict::drop},
    {"a link to the program's own page", {click, true, "ivro", false, false}, NavigationVerdict::drop},
    {"a view-source: link", {click, true, "view-source", false, false}, NavigationVerdict::drop},
    // Frames of the server's pages load these as before; the engine's rules apply to them.
    {"a frame's about:blank", {other, false, "about", false, false}, NavigationVerdict::stay},
    {"a data: frame", {other, false, "data", false, false}, NavigationVerdict::stay},
    {"a blob: document", {click, true, "blob", false, false}, NavigationVerdict::stay},
    {"an address with no scheme", {click, true, "", false, false}, NavigationVerdict::drop},
    // The server's window never shows the program's own page, however it is asked for.
    {"a redirect to the program's own page", {other, false, "ivro", true, true}, NavigationVerdict::drop},
    {"a frame on the program's own page", {other, false, "ivro", false, false}, NavigationVerdict::drop},
    // A page window stays on the program's own page, and sends nothing anywhere.
    {"the page window's own page", {other, false, "ivro", false, false, true}, NavigationVerdict::stay},
    {"a page window led to a web address", {click, true, "https", false, false, true}, NavigationVerdict::drop},
    {"a page window's redirect to the server", {other, false, "https", true, false, true}, NavigationVerdict::drop},
    {"a new window from a page window", {new_window, true, "https", false, false, true}, NavigationVerdict::drop},
    {"a page window led to mailto:", {click, true, "mailto", false, false, true}, NavigationVerdict::drop},
    {"a page window's blank frame", {other, false, "about", false, false, true}, NavigationVerdict::drop},
};

TEST(NavigationDecision, EachRequestGoesWhereTheUserExpectsIt) {
  for (const Case& each : cases) {
    EXPECT_EQ(decide_navigation(each.request), each.verdict) << each.what;
  }
}

TEST(NavigationDecision, TheDesktopIsAskedForWebMailAndTelephoneAddressesOnly) {
  for (const char* scheme : {"http", "https", "mailto", "tel"}) {
    EXPECT_TRUE(desktop_may_open(scheme)) << scheme;
  }
  for (const char* scheme :
       {"",       "file",  "javascript", "data", "blob",   "about",   "ivro",  "filesystem", "resource", "view-source",
        "ssh",    "smb",   "sftp",       "ftp",  "apt",    "help",    "ghelp", "man",        "info",     "irc",
        "magnet", "steam", "vscode",     "sms",  "webcal", "zoommtg", "HTTP",  "https "}) {
    EXPECT_FALSE(desktop_may_open(scheme)) << scheme;
  }
}

// One click may open one window elsewhere, however many the page asks for in its handler; the
// next click may again.
TEST(HandOffBudget, OneHandOffPerUserAction) {
  HandOffBudget budget;
  EXPECT_FALSE(budget.take()) << "nothing before the user acts";
  budget.user_acted();
  EXPECT_TRUE(budget.take());
  EXPECT_FALSE(budget.take());
  EXPECT_FALSE(budget.take());
  budget.user_acted();
  budget.user_acted();
  EXPECT_TRUE(budget.take());
  EXPECT_FALSE(budget.take());
}

}  // namespace
}  // namespace ivro::shell
