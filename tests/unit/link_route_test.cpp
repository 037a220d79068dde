#include "shell/link_route.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ivro::shell {
namespace {

struct Case {
  std::string what;
  NavigationRequest request;
  LinkRoute route;
};

constexpr auto click = NavigationKind::link_click;
constexpr auto new_window = NavigationKind::new_window;
constexpr auto other = NavigationKind::other;

// Each row: what the page asked for, and where it has to end up.
const std::vector<Case> cases{
    // Clicks on web addresses.
    {"a click within the server", {click, true, "https", true, true}, LinkRoute::stay},
    {"a click to another site", {click, true, "https", false, false}, LinkRoute::outside},
    {"a click to another site over http", {click, true, "http", false, false}, LinkRoute::outside},
    {"a click back to the server from a sign-in page", {click, true, "https", true, false}, LinkRoute::stay},
    {"a click within a sign-in page reached by a redirect", {click, true, "https", false, true}, LinkRoute::stay},
    {"a link the page's script clicks without the user", {click, false, "https", false, false}, LinkRoute::stay},
    // What is not a click stays, wherever it leads: the way through a single sign-on.
    {"a redirect to another site", {other, false, "https", false, false}, LinkRoute::stay},
    {"a script navigation in a click handler", {other, true, "https", false, false}, LinkRoute::stay},
    {"the program's move to the stored server", {other, true, "https", true, false}, LinkRoute::stay},
    // New windows.
    {"target=_blank to another site", {new_window, true, "https", false, false}, LinkRoute::outside},
    {"target=_blank within the server", {new_window, true, "https", true, true}, LinkRoute::outside},
    {"window.open by the user", {new_window, true, "http", true, true}, LinkRoute::outside},
    {"window.open without the user", {new_window, false, "https", false, false}, LinkRoute::drop},
    {"a new window on mailto:", {new_window, true, "mailto", false, false}, LinkRoute::outside},
    {"a new blank window", {new_window, true, "about", false, false}, LinkRoute::drop},
    {"a new window on a data: document", {new_window, true, "data", false, false}, LinkRoute::drop},
    {"a new window on the program's own page", {new_window, true, "ivro", false, false}, LinkRoute::drop},
    // Other programs' addresses never replace the page.
    {"a mailto: link", {click, true, "mailto", false, false}, LinkRoute::outside},
    {"a tel: link", {click, true, "tel", false, false}, LinkRoute::outside},
    {"another program's address set by a click handler", {other, true, "zoommtg", false, false}, LinkRoute::outside},
    {"a mailto: redirect without the user", {other, false, "mailto", false, false}, LinkRoute::drop},
    // Nothing that names local files or runs what it carries leaves the program.
    {"a file: link", {click, true, "file", false, false}, LinkRoute::drop},
    {"a javascript: link", {click, true, "javascript", false, false}, LinkRoute::drop},
    {"a link to the program's own page", {click, true, "ivro", false, false}, LinkRoute::drop},
    {"a view-source: link", {click, true, "view-source", false, false}, LinkRoute::drop},
    // Frames of the server's pages load these as before; the engine's rules apply to them.
    {"a frame's about:blank", {other, false, "about", false, false}, LinkRoute::stay},
    {"a data: frame", {other, false, "data", false, false}, LinkRoute::stay},
    {"a blob: document", {click, true, "blob", false, false}, LinkRoute::stay},
    {"an address with no scheme", {click, true, "", false, false}, LinkRoute::drop},
};

TEST(LinkRoute, EachRequestGoesWhereTheUserExpectsIt) {
  for (const Case& each : cases) {
    EXPECT_EQ(route_navigation(each.request), each.route) << each.what;
  }
}

TEST(LinkRoute, TheDesktopIsAskedForWebAndOtherProgramsAddressesOnly) {
  for (const char* scheme : {"http", "https", "mailto", "tel", "sms", "zoommtg", "webcal"}) {
    EXPECT_TRUE(desktop_may_open(scheme)) << scheme;
  }
  for (const char* scheme :
       {"", "file", "javascript", "data", "blob", "about", "ivro", "filesystem", "resource", "view-source"}) {
    EXPECT_FALSE(desktop_may_open(scheme)) << scheme;
  }
}

}  // namespace
}  // namespace ivro::shell
