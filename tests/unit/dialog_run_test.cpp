/*
 * Plays short sequences of page events into a DialogRun and compares the turn it gives each
 * dialog. The run remembers how many dialogs came in a row and whether the user stopped them. A
 * user action ends the row but does not lift a stop, while a new page clears both.
 */
#include "shell/dialog_run.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ivro::shell {
namespace {

enum class Event { dialog, user_acted, stop, page_changed };

// Only dialog events yield a turn, so turns can be shorter than events: the case "once stopped"
// has seven events but five dialogs, and so five turns.
struct Case {
  std::string what;
  std::vector<Event> events;
  // The turn of each dialog of the case, in order.
  std::vector<DialogTurn> turns;
};

constexpr auto dialog = Event::dialog;
constexpr auto show = DialogTurn::show;
constexpr auto offer = DialogTurn::show_with_stop;
constexpr auto suppress = DialogTurn::suppress;

const std::vector<Case> cases{
    {"the first two in a row are plain", {dialog, dialog}, {show, show}},
    {"from the third in a row each offers to stop them",
     {dialog, dialog, dialog, dialog, dialog},
     {show, show, offer, offer, offer}},
    {"the user's key or click in the page starts a new row",
     {dialog, dialog, dialog, Event::user_acted, dialog, dialog, dialog},
     {show, show, offer, show, show, offer}},
    {"once stopped, every later dialog of the page goes unseen",
     {dialog, dialog, dialog, Event::stop, dialog, Event::user_acted, dialog},
     {show, show, offer, suppress, suppress}},
    {"another page starts afresh, stopped or not",
     {dialog, dialog, dialog, Event::stop, Event::page_changed, dialog, dialog, dialog},
     {show, show, offer, show, show, offer}},
    {"another page also ends a row", {dialog, dialog, Event::page_changed, dialog}, {show, show, show}},
};

TEST(DialogRun, DialogsInARowOfferToStopFromTheThirdAndStopUntilThePageChanges) {
  for (const auto& [what, events, expected] : cases) {
    // A new run for each case, so no count or stop leaks into the next.
    DialogRun run;
    std::vector<DialogTurn> turns;
    for (Event event : events) {
      // Without a default label, compilers can warn here when an Event is added and not handled.
      switch (event) {
        case Event::dialog:
          turns.push_back(run.next());
          break;
        case Event::user_acted:
          run.user_acted();
          break;
        case Event::stop:
          run.stop();
          break;
        case Event::page_changed:
          run.page_changed();
          break;
      }
    }
    EXPECT_EQ(turns, expected) << what;
  }
}

}  // namespace
}  // namespace ivro::shell
