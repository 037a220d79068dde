// The server page's dialogs: the window's own, titled by who speaks, answered after the engine's
// handler has returned; a page that opens them in a row is offered to be stopped; and the
// leave-page question, whose answer the navigation guard never overrules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_fixture.hpp"

namespace ivro::testing {
namespace {

using shell::win32::PageDialog;
using shell::win32::PageDialogAnswer;

constexpr const char* page = "https://ivro.example:8443/";

class ScriptDialogsTest : public BindingTest {
 protected:
  // The page opens a dialog and waits until the window shows it.
  RecordingEvents::ShownDialog& shown(FakeWebView& view, COREWEBVIEW2_SCRIPT_DIALOG_KIND kind,
                                      const std::string& uri = page, const std::string& message = "¿Seguro?",
                                      const std::string& default_text = {}) {
    const std::size_t before = events_.dialogs.size();
    last_ = view.open_dialog(kind, uri, message, default_text);
    if (!pump_until([this, before] { return events_.dialogs.size() == before + 1; })) {
      throw std::runtime_error("the dialog was never shown");
    }
    EXPECT_TRUE(last_->deferred);
    EXPECT_FALSE(last_->completed) << "answered before the user did";
    return *events_.dialogs.back();
  }

  // Answers the last dialog as the user, and waits until the page has the answer.
  void answer(const PageDialogAnswer& answer) {
    auto dialog = events_.dialogs.back();
    dialog->answer(answer);
    ASSERT_TRUE(pump_until([this] { return last_->completed; }));
    EXPECT_TRUE(dialog->closed);
  }

  // Runs the message loop past the moment the navigation guard would have started a load of its
  // own: what is asserted after is what the guard left.
  static void pump_past_the_guards_deadline() {
    const DWORD start = GetTickCount();
    ASSERT_TRUE(pump_until([start] { return GetTickCount() - start > 1500; }));
  }

  std::shared_ptr<ScriptDialogAnswer> last_;
};

TEST_F(ScriptDialogsTest, TheServersWindowTurnsTheEnginesDialogsOff) {
  FakeWebView& view = open_server_window();
  EXPECT_EQ(view.settings().at("AreDefaultScriptDialogsEnabled"), FALSE);
}

TEST_F(ScriptDialogsTest, TheProgramsPageKeepsTheEnginesDialogs) {
  FakeWebView& view = open_view(true);
  EXPECT_EQ(view.settings().at("AreDefaultScriptDialogsEnabled"), TRUE);
  const auto answer = view.open_dialog(COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT, "ivro://localhost/index.html", "hola");
  ASSERT_TRUE(pump_until([&answer] { return answer->raised; }));
  EXPECT_FALSE(answer->deferred);
  EXPECT_TRUE(events_.dialogs.empty());
}

TEST_F(ScriptDialogsTest, TheTitleNamesWhoSpeaks) {
  struct Case {
    const char* address;
    const char* title;
  };
  const Case cases[] = {
      {"http://127.0.0.1:1880/flows", "127.0.0.1:1880 dice"},
      {"https://ivro.example:8443/tabla", "ivro.example:8443 dice"},
      {"https://ivro.example:443/", "ivro.example dice"},
      {"https://mapas.example/embebido", "mapas.example dice"},
      {"about:blank", "Esta página dice"},
      {"", "Esta página dice"},
  };
  FakeWebView& view = open_server_window();
  for (const Case& tested : cases) {
    RecordingEvents::ShownDialog& dialog = shown(view, COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT, tested.address);
    EXPECT_EQ(dialog.dialog.title, tested.title) << tested.address;
    // A key between them: no row builds up.
    engine_.controllers.back()->key('A');
    answer({.accepted = true});
  }
}

TEST_F(ScriptDialogsTest, TheUsersAnswerReachesThePage) {
  struct Case {
    COREWEBVIEW2_SCRIPT_DIALOG_KIND kind;
    PageDialog::Kind shown_as;
    PageDialogAnswer answer;
    bool accepted;
    std::optional<std::string> result_text;
  };
  const Case cases[] = {
      {COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT, PageDialog::Kind::alert, {.accepted = true}, true, std::nullopt},
      {COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM, PageDialog::Kind::confirm, {.accepted = true}, true, std::nullopt},
      {COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM, PageDialog::Kind::confirm, {.accepted = false}, false, std::nullopt},
      {COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT,
       PageDialog::Kind::prompt,
       {.accepted = true, .text = "Ana <b>"},
       true,
       "Ana <b>"},
      // "Cancelar" leaves the text unset: the page's prompt() gets null, whatever was typed.
      {COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT,
       PageDialog::Kind::prompt,
       {.accepted = false, .text = "Ana"},
       false,
       std::nullopt},
  };
  FakeWebView& view = open_server_window();
  for (const Case& tested : cases) {
    const RecordingEvents::ShownDialog& dialog = shown(view, tested.kind, page, "¿Guardar «tabla 1» & salir?");
    EXPECT_EQ(dialog.dialog.kind, tested.shown_as);
    EXPECT_EQ(dialog.dialog.message, "¿Guardar «tabla 1» & salir?");
    engine_.controllers.back()->key('A');
    answer(tested.answer);
    EXPECT_EQ(last_->accepted, tested.accepted) << static_cast<int>(tested.kind);
    EXPECT_EQ(last_->result_text, tested.result_text) << static_cast<int>(tested.kind);
  }
}

TEST_F(ScriptDialogsTest, APromptStartsWithThePagesText) {
  FakeWebView& view = open_server_window();
  const auto& prompt = shown(view, COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT, page, "Nombre:", "Sin título");
  EXPECT_EQ(prompt.dialog.default_text, "Sin título");
  answer({.accepted = true, .text = "Sin título"});
  EXPECT_EQ(last_->result_text, "Sin título");
}

TEST_F(ScriptDialogsTest, FromTheThirdInARowTheUserMayStopThePagesDialogsUntilANewPage) {
  FakeWebView& view = open_server_window();
  std::vector<bool> offered;
  for (int i = 0; i < 3; ++i) {
    offered.push_back(shown(view, COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM).dialog.offer_stop);
    answer({.accepted = true, .stop = i == 2});
  }
  EXPECT_EQ(offered, (std::vector<bool>{false, false, true}));
  // Stopped: answered unseen, as cancelled, and a key does not bring them back.
  engine_.controllers.back()->key('A');
  const auto unseen = view.open_dialog(COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM, page, "¿Otra vez?");
  ASSERT_TRUE(pump_until([&unseen] { return unseen->completed; }));
  EXPECT_FALSE(unseen->accepted);
  EXPECT_FALSE(unseen->deferred);
  EXPECT_EQ(events_.dialogs.size(), 3U);
  // Another page may open dialogs again, starting a new row.
  const auto next = view.start_navigation("https://ivro.example:8443/otra", true);
  view.complete_navigation(next.id, true);
  EXPECT_FALSE(shown(view, COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT).dialog.offer_stop);
}

TEST_F(ScriptDialogsTest, AKeyOfTheUsersStartsANewRow) {
  FakeWebView& view = open_server_window();
  for (int i = 0; i < 2; ++i) {
    (void)shown(view, COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT);
    answer({.accepted = true});
  }
  engine_.controllers.back()->key(VK_RETURN);
  EXPECT_FALSE(shown(view, COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT).dialog.offer_stop);
  answer({.accepted = true});
  EXPECT_FALSE(shown(view, COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT).dialog.offer_stop);
  answer({.accepted = true});
  EXPECT_TRUE(shown(view, COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT).dialog.offer_stop);
}

// Whether the window closes (rather than the page changing) under an open dialog.
class OpenDialogCutShort : public ScriptDialogsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OpenDialogCutShort, IsAnsweredAsCancelled) {
  FakeWebView& view = open_server_window();
  const auto& dialog = shown(view, COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT, page, "Nombre:", "Ana");
  if (GetParam()) {
    view_.reset();
  } else {
    (void)view.start_navigation("https://ivro.example:8443/otra", true);
  }
  EXPECT_TRUE(last_->completed);
  EXPECT_FALSE(last_->accepted);
  EXPECT_FALSE(last_->result_text.has_value());
  EXPECT_TRUE(dialog.closed);
}

INSTANTIATE_TEST_SUITE_P(ScriptDialogsTest, OpenDialogCutShort, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "WindowCloses" : "PageChanges";
                         });

TEST_F(ScriptDialogsTest, TheLeavePageQuestionIsTheWindowsOwn) {
  FakeWebView& view = open_server_window();
  last_ = view.leave_page("https://ivro.example:8443/otra");
  ASSERT_TRUE(pump_until([this] { return !events_.dialogs.empty(); }));
  const PageDialog& question = events_.dialogs.back()->dialog;
  EXPECT_EQ(question.kind, PageDialog::Kind::leave_page);
  EXPECT_EQ(question.title, "ivro.example:8443 dice");
  EXPECT_FALSE(question.offer_stop);
  answer({.accepted = true});
  ASSERT_TRUE(pump_until([&view] { return view.source() == "https://ivro.example:8443/otra"; }));
}

TEST_F(ScriptDialogsTest, StayingOnThePageIsNeverOverruledByTheProgramsReload) {
  FakeWebView& view = open_server_window();
  view_->run_program_script("location.reload()", shell::ReloadPage{});
  ASSERT_TRUE(pump_until([&view] { return view.devtools_calls.size() == 3; }));
  // The page's leave handler asks; no deadline runs while it does.
  last_ = view.leave_page(events_.server);
  ASSERT_TRUE(pump_until([this] { return !events_.dialogs.empty(); }));
  pump_past_the_guards_deadline();
  EXPECT_EQ(engine_.controllers.size(), 1U);
  answer({.accepted = false});
  EXPECT_FALSE(last_->accepted);
  // The user's "stay" is the answer to the reload too: no fresh controller ever loads it.
  pump_past_the_guards_deadline();
  EXPECT_EQ(engine_.controllers.size(), 1U);
  EXPECT_FALSE(engine_.controllers.back()->is_closed);
  EXPECT_EQ(view.navigations, std::vector<std::string>{events_.server});
}

TEST_F(ScriptDialogsTest, LeavingThePageLetsTheProgramsLoadProceed) {
  FakeWebView& view = open_server_window();
  const std::string goal = "https://nuevo.example/";
  view_->run_program_script("location.replace('https://nuevo.example/')", shell::LoadAddress{goal});
  ASSERT_TRUE(pump_until([&view] { return view.devtools_calls.size() == 3; }));
  last_ = view.leave_page(goal);
  ASSERT_TRUE(pump_until([this] { return !events_.dialogs.empty(); }));
  answer({.accepted = true});
  ASSERT_TRUE(pump_until([&view, &goal] { return view.source() == goal; }));
  // Started by the page itself, on the same controller.
  pump_past_the_guards_deadline();
  EXPECT_EQ(engine_.controllers.size(), 1U);
  EXPECT_EQ(view.navigations, std::vector<std::string>{events_.server});
}

}  // namespace
}  // namespace ivro::testing
