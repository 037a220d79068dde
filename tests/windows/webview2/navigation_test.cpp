// Where each navigation of a window goes, what the program's own scripts do when the page gets
// in their way, and what stands in for a page that did not load.
#include <gtest/gtest.h>

#include <algorithm>

#include "binding_fixture.hpp"

namespace ivro::testing {
namespace {

// Drives a shell view against a fake WebView2 engine and judges it from two records: what the fake
// view and its controllers were told to do, and what reached the host in events_. Tests open a
// window, raise a browser event such as a navigation, a dead process or a key, and pump messages
// until the reaction shows, because much of it arrives later. When the view replaces its
// controller, the local reference still names the first fake view, so the tests then look through
// engine_. Two tables feed the parameterized tests, one of navigations and one of load errors.
struct NavigationCase {
  const char* name;
  const char* uri;
  bool user_initiated;
  bool redirected;
  bool cancelled;
  // Separate from cancelled, since a navigation can be stopped without being handed to anyone: the
  // local_file row has cancelled true and this false. No row sets this without cancelled.
  bool to_desktop;
};

class ServerWindowNavigationTest : public BindingTest, public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(ServerWindowNavigationTest, FollowsTheShellsRule) {
  const NavigationCase& navigation = GetParam();
  FakeWebView& view = open_server_window();
  const auto started = view.start_navigation(navigation.uri, navigation.user_initiated, navigation.redirected);
  // The verdict comes back from the call itself, as WebView2 needs it before the navigation goes
  // on; only the hand-off to the desktop has to be waited for.
  EXPECT_EQ(started.cancelled, navigation.cancelled);
  // A good call after it shows when whatever it handed on has run.
  view.emit_message("https://ivro.example:8443/", R"(1:{"command":"get_server"})");
  ASSERT_TRUE(pump_until([this] { return !events_.messages.empty(); }));
  // Compares the whole list, so a second hand-off of the same address fails as well. For
  // mail_clicked it must hold exactly the mailto address, for mail_by_script nothing.
  EXPECT_EQ(events_.desktop,
            navigation.to_desktop ? std::vector<std::string>{navigation.uri} : std::vector<std::string>{});
}

// Rows for the same target differ in their flags, which is what pins the rule down. The
// otro.example address goes to the desktop on a plain click, but stays in the window when a
// redirect or a script leads there, even if a click began the redirect. The program's page is
// refused under each combination listed, and a file address is refused even when clicked.
INSTANTIATE_TEST_SUITE_P(
    Navigations, ServerWindowNavigationTest,
    ::testing::Values(
        NavigationCase{"within_the_server", "https://ivro.example:8443/flujos", true, false, false, false},
        NavigationCase{"program_page", "ivro://localhost/index.html", false, false, true, false},
        NavigationCase{"program_page_clicked", "ivro://localhost/index.html", true, false, true, false},
        NavigationCase{"redirect_to_the_program_page", "ivro://localhost/index.html", false, true, true, false},
        NavigationCase{"click_to_another_site", "https://otro.example/", true, false, true, true},
        NavigationCase{"redirect_to_another_site", "https://otro.example/login", true, true, false, false},
        NavigationCase{"script_to_another_site", "https://otro.example/login", false, false, false, false},
        NavigationCase{"local_file", "file:///C:/Windows/win.ini", true, false, true, false},
        NavigationCase{"mail_clicked", "mailto:soporte@ivro.example", true, false, true, true},
        NavigationCase{"mail_by_script", "mailto:soporte@ivro.example", false, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BindingTest, FramesOfTheServerWindowNeverShowTheProgramPage) {
  FakeWebView& view = open_server_window();
  // True means the frame's navigation was stopped, so the outside site on the next line is let in.
  EXPECT_TRUE(view.start_frame_navigation("ivro://localhost/index.html"));
  EXPECT_FALSE(view.start_frame_navigation("https://mapas.example/embebido"));
}

TEST_F(BindingTest, APageWindowNeverLeavesTheProgramPage) {
  FakeWebView& view = open_view(true);
  EXPECT_FALSE(view.start_navigation("ivro://localhost/index.html", false).cancelled);
  EXPECT_TRUE(view.start_navigation("https://ivro.example:8443/", true).cancelled);
  EXPECT_TRUE(view.start_frame_navigation("https://ivro.example:8443/"));
}

TEST_F(BindingTest, NoWindowOpensByItselfAndWhatTheUserOpensGoesToTheDesktop) {
  FakeWebView& view = open_server_window();
  // All four calls return true whether or not the user acted, as the view takes each request over
  // from the browser. The flag decides only whether the address is passed on, so just the second
  // and fourth show up in the desktop list.
  EXPECT_TRUE(view.new_window("https://otro.example/ayuda", false));
  EXPECT_TRUE(view.new_window("https://otro.example/documentos", true));
  EXPECT_TRUE(view.launch_external("mailto:soporte@ivro.example", false));
  EXPECT_TRUE(view.launch_external("tel:+34900000000", true));
  view.emit_message("https://ivro.example:8443/", R"(1:{"command":"get_server"})");
  ASSERT_TRUE(pump_until([this] { return !events_.messages.empty(); }));
  EXPECT_EQ(events_.desktop, (std::vector<std::string>{"https://otro.example/documentos", "tel:+34900000000"}));
}

TEST_F(BindingTest, ProgramScriptsRunInTheirOwnWorld) {
  FakeWebView& view = open_server_window();
  // The second argument tells the view what the script is meant to bring about; monostate means
  // there is no load to watch for.
  view_->run_program_script("alert('IVRO 4.3.0')", std::monostate{});
  // The three calls form a chain: the frame tree gives the frame id that the isolated world is
  // created in, and that world gives the context the script is evaluated in.
  ASSERT_TRUE(pump_until([&view] { return view.devtools_calls.size() == 3; }));
  EXPECT_EQ(view.devtools_calls[0].first, "Page.getFrameTree");
  EXPECT_EQ(view.devtools_calls[1].first, "Page.createIsolatedWorld");
  EXPECT_NE(view.devtools_calls[1].second.find(R"("frameId":"MAIN-FRAME")"), std::string::npos);
  EXPECT_NE(view.devtools_calls[1].second.find(R"("worldName":"ivro-program")"), std::string::npos);
  EXPECT_EQ(view.devtools_calls[2].first, "Runtime.evaluate");
  // Without contextId, Runtime.evaluate would run in the page's main world, where the page can
  // replace functions such as alert.
  EXPECT_EQ(view.devtools_calls[2].second, R"json({"contextId":42,"expression":"alert('IVRO 4.3.0')"})json");
}

TEST_F(BindingTest, AProgramLoadThatStartsNeedsNoHelp) {
  FakeWebView& view = open_server_window();
  const std::string goal = "https://nuevo.example/";
  view_->run_program_script("location.replace('https://nuevo.example/')", shell::LoadAddress{goal});
  ASSERT_TRUE(pump_until([&view] { return view.devtools_calls.size() == 3; }));
  // The fake does not act on the script's text, so the test raises the navigation the script would
  // have caused. It must be for the goal given in LoadAddress.
  const auto started = view.start_navigation(goal, false);
  EXPECT_FALSE(started.cancelled);
  view.complete_navigation(started.id, true);
  EXPECT_EQ(engine_.controllers.size(), 1U);
}

TEST_F(BindingTest, AProgramLoadThePageKeepsFromStartingIsStartedOnAFreshController) {
  FakeWebView& view = open_server_window();
  const std::string goal = "https://nuevo.example/";
  view_->run_program_script("location.replace('https://nuevo.example/')", shell::LoadAddress{goal});
  // The page never lets the script's navigation start.
  ASSERT_TRUE(pump_until([this] { return engine_.controllers.size() == 2; }));
  EXPECT_TRUE(engine_.controllers[0]->is_closed);
  ASSERT_TRUE(pump_until([this] { return engine_.view().source() == "https://nuevo.example/"; }));
  // The fresh view gets the goal directly as its one navigation, with no script and no return to
  // the old page first.
  EXPECT_EQ(engine_.view().navigations, std::vector<std::string>{goal});
}

TEST_F(BindingTest, AProgramLoadThePageStopsIsStartedOnAFreshController) {
  FakeWebView& view = open_server_window();
  const std::string goal = "https://nuevo.example/";
  view_->run_program_script("location.replace('https://nuevo.example/')", shell::LoadAddress{goal});
  ASSERT_TRUE(pump_until([&view] { return view.devtools_calls.size() == 3; }));
  const auto started = view.start_navigation(goal, false);
  // window.stop() from the page.
  view.complete_navigation(started.id, false, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED);
  // A start is not enough to settle a program load: this one began, yet its cancelled end still
  // brings a second controller.
  ASSERT_TRUE(pump_until([this] { return engine_.controllers.size() == 2; }));
  ASSERT_TRUE(pump_until([this] { return engine_.view().source() == "https://nuevo.example/"; }));
}

struct FailureCase {
  const char* name;
  COREWEBVIEW2_WEB_ERROR_STATUS status;
  shell::FailureKind kind;
};

class LoadFailureTest : public BindingTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LoadFailureTest, ShowsTheProgramsFailurePageForTheAddress) {
  FakeWebView& view = open_view(false);
  // Keeps the navigation pending, so that the test can end it with the status of its own case.
  view.loads_complete = false;
  view_->navigate(events_.server);
  ASSERT_TRUE(pump_until([&view, this] { return view.source() == events_.server; }));
  // The 1 is the id of this view's first navigation, the one navigate() started above. Another
  // navigation ahead of it would make this completion name the wrong load.
  view.complete_navigation(1, false, GetParam().status);
  ASSERT_TRUE(pump_until([this] { return !events_.failures.empty(); }));
  EXPECT_EQ(events_.failures[0].kind, GetParam().kind);
  EXPECT_EQ(events_.failures[0].address, events_.server);
  // "Reintentar" goes back to the server's page that failed.
  EXPECT_EQ(events_.failures[0].retry, events_.server);
  // The prefix marks content handed over as text instead of loaded from an address, which is why
  // the source becomes about:blank below.
  EXPECT_EQ(view.navigations.back(), "<string><p>fallo</p>");
  // The failure page itself is let in, and it is no failure of its own.
  ASSERT_TRUE(pump_until([&view] { return view.source() == "about:blank"; }));
  EXPECT_EQ(events_.failures.size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, LoadFailureTest,
    ::testing::Values(FailureCase{"unknown_host", COREWEBVIEW2_WEB_ERROR_STATUS_HOST_NAME_NOT_RESOLVED,
                                  shell::FailureKind::server_not_found},
                      FailureCase{"refused", COREWEBVIEW2_WEB_ERROR_STATUS_CANNOT_CONNECT,
                                  shell::FailureKind::no_connection},
                      FailureCase{"expired_certificate", COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_EXPIRED,
                                  shell::FailureKind::bad_certificate}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BindingTest, ACancelledLoadIsNoFailure) {
  FakeWebView& view = open_server_window();
  const auto started = view.start_navigation("ivro://localhost/index.html", true);
  EXPECT_TRUE(started.cancelled);
  // Serves as a marker: once this message has arrived, a failure reported for the earlier
  // cancelled load would have shown up too.
  view.emit_message("https://ivro.example:8443/", R"(1:{"command":"get_server"})");
  ASSERT_TRUE(pump_until([this] { return !events_.messages.empty(); }));
  EXPECT_TRUE(events_.failures.empty());
}

TEST_F(BindingTest, ReloadingAFailurePageTriesTheServer) {
  FakeWebView& view = open_view(false);
  view.loads_complete = false;
  view_->navigate(events_.server);
  ASSERT_TRUE(pump_until([&view, this] { return view.source() == events_.server; }));
  view.complete_navigation(1, false, COREWEBVIEW2_WEB_ERROR_STATUS_CANNOT_CONNECT);
  ASSERT_TRUE(pump_until([&view] { return view.source() == "about:blank"; }));
  // The document on screen is the failure text at about:blank, so a plain reload would never reach
  // the server. ReloadPage lets the view navigate to the failed address instead.
  view_->run_program_script("location.reload()", shell::ReloadPage{});
  ASSERT_TRUE(pump_until([&view, this] { return view.source() == events_.server; }));
  EXPECT_EQ(view.navigations.back(), events_.server);
}

TEST_F(BindingTest, ARendererThatEndsShowsThatThePageStopped) {
  FakeWebView& view = open_server_window();
  view.fail_process(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
  ASSERT_TRUE(pump_until([this] { return !events_.failures.empty(); }));
  EXPECT_EQ(events_.failures[0].kind, shell::FailureKind::page_stopped);
  EXPECT_EQ(events_.failures[0].address, events_.server);
}

TEST_F(BindingTest, ARendererThatEndsUnderTheProgramPageReloadsIt) {
  FakeWebView& view = open_view(true);
  view.fail_process(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
  // The same event that gives a server window a failure page gives this one a single reload in the
  // same view.
  ASSERT_TRUE(pump_until([&view] { return view.reloads == 1; }));
  EXPECT_TRUE(events_.failures.empty());
}

TEST_F(BindingTest, WhenTheBrowserEndsTheServerWindowComesBackOnANewEnvironment) {
  FakeWebView& view = open_server_window();
  view.fail_process(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
  ASSERT_TRUE(pump_until([this] { return !events_.failures.empty(); }));
  // An environment is bound to its browser process, so a new controller alone would not do;
  // compare the renderer's end, which leaves the browser running.
  EXPECT_EQ(engine_.environments_created, 2);
  ASSERT_EQ(engine_.controllers.size(), 2U);
  EXPECT_TRUE(engine_.controllers[0]->is_closed);
  EXPECT_EQ(events_.failures[0].kind, shell::FailureKind::page_stopped);
  EXPECT_EQ(events_.failures[0].address, events_.server);
  // The new view receives only the failure page; the server's address is not loaded again unasked.
  EXPECT_EQ(engine_.view().navigations, std::vector<std::string>{"<string><p>fallo</p>"});
}

TEST_F(BindingTest, WhenTheBrowserEndsAPageWindowShowsItsPageAgain) {
  FakeWebView& view = open_view(true);
  view_->navigate("ivro://localhost/index.html");
  ASSERT_TRUE(pump_until([&view] { return view.source() == "ivro://localhost/index.html"; }));
  view.fail_process(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
  // Both conditions are needed, since the second controller exists before its page has loaded.
  ASSERT_TRUE(pump_until(
      [this] { return engine_.controllers.size() == 2 && engine_.view().source() == "ivro://localhost/index.html"; }));
  EXPECT_EQ(engine_.environments_created, 2);
  EXPECT_TRUE(events_.failures.empty());
}

TEST_F(BindingTest, ReloadKeysTakeTheProgramsPathInTheServerWindowOnly) {
  (void)open_server_window();
  // True means the key was taken from the page. An ordinary letter must come back false, or typing
  // in the page would break.
  EXPECT_TRUE(engine_.controllers.back()->key(VK_F5));
  EXPECT_FALSE(engine_.controllers.back()->key('A'));
  ASSERT_TRUE(pump_until([this] { return events_.reload_keys == 1; }));
}

TEST_F(BindingTest, TheUsersZoomIsKeptAcrossPagesAndControllersAndCtrl0GoesBackToFullSize) {
  FakeWebView& view = open_server_window();
  FakeController& controller = *engine_.controllers.back().get();
  controller.user_zooms(1.5);
  // WebView2 drops a user's zoom at the next navigation unless the host sets it as the zoom
  // factor. Waiting for set_zoom shows that the view has done so, and navigated() then keeps 1.5.
  ASSERT_TRUE(pump_until([&controller] { return controller.set_zoom == 1.5; }));
  controller.navigated();
  EXPECT_EQ(controller.zoom, 1.5);

  controller.user_resets_zoom();
  // The reset must be set as well, otherwise the next page would return to 1.5.
  ASSERT_TRUE(pump_until([&controller] { return controller.set_zoom == 1.0; }));
  controller.navigated();
  EXPECT_EQ(controller.zoom, 1.0);

  controller.user_zooms(2.0);
  ASSERT_TRUE(pump_until([&controller] { return controller.set_zoom == 2.0; }));
  view.fail_process(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
  // A new controller knows nothing of the earlier zoom, so the view has to carry the 2.0 over
  // itself.
  ASSERT_TRUE(
      pump_until([this] { return engine_.controllers.size() == 2 && engine_.controllers.back()->zoom == 2.0; }));
}

TEST_F(BindingTest, F10GoesToTheWindowsMenuBarBeforeThePage) {
  (void)open_server_window();
  // Windows reports F10 as a system key, hence the explicit event kind.
  EXPECT_TRUE(engine_.controllers.back()->key(VK_F10, COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN));
  ASSERT_TRUE(pump_until([this] { return events_.menu_keys == 1; }));
  EXPECT_EQ(events_.reload_keys, 0);
}

TEST_F(BindingTest, ReloadKeysDoNothingInAPageWindow) {
  FakeWebView& view = open_view(true);
  EXPECT_TRUE(engine_.controllers.back()->key(VK_F5));
  // The key is swallowed but must cause nothing. This later message gives a wrongly queued reload
  // time to arrive before the count is checked.
  view.emit_message("ivro://localhost/index.html", R"(1:{"command":"get_server"})");
  ASSERT_TRUE(pump_until([this] { return !events_.messages.empty(); }));
  EXPECT_EQ(events_.reload_keys, 0);
}

}  // namespace
}  // namespace ivro::testing
