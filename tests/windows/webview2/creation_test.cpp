// The engine's start and each window's view: what the program creates, in which order, and what
// a start without the engine says.
#include <gtest/gtest.h>

#include "binding_fixture.hpp"
#include "shell/numbered_bridge.hpp"

namespace ivro::testing {
namespace {

TEST_F(BindingTest, TheEnvironmentIsSpanishSingleThreadedAndKnowsOnlyTheProgramScheme) {
  // The opened engine is a temporary and is gone after this line; the checks below read what the
  // fake recorded while it was being created.
  ASSERT_TRUE(open().has_value());
  EXPECT_TRUE(engine_.created_in_single_threaded_apartment);
  EXPECT_EQ(engine_.language, "es");
  EXPECT_EQ(std::filesystem::path(engine_.profile_folder), profile_);
  ASSERT_EQ(engine_.schemes.size(), 1U);
  EXPECT_EQ(engine_.schemes[0].name, "ivro");
  EXPECT_TRUE(engine_.schemes[0].secure);
  EXPECT_TRUE(engine_.schemes[0].authority);
  // No other origin may fetch the program's page.
  EXPECT_EQ(engine_.schemes[0].allowed_origins, 0U);
}

TEST_F(BindingTest, AStartWithoutTheEngineSaysWhatToInstall) {
  engine_.installed = false;
  const auto opened = open();
  ASSERT_FALSE(opened.has_value());
  EXPECT_EQ(opened.error(),
            "falta Microsoft Edge WebView2 Runtime; instálalo desde https://go.microsoft.com/fwlink/p/?LinkId=2124703 "
            "y vuelve a abrir IVRO");
}

// The creation call itself returns S_OK and the refusal comes later through the completion
// handler, so open() has to wait for that handler to learn the code.
TEST_F(BindingTest, AnEnvironmentTheEngineRefusesEndsTheStartWithItsCode) {
  engine_.creation_result = E_ACCESSDENIED;
  const auto opened = open();
  ASSERT_FALSE(opened.has_value());
  EXPECT_EQ(opened.error(), "no se pudo abrir el motor web (WebView2): error 0x80070005");
}

// Both addresses are asked for before a message has been pumped, when there is no controller yet,
// so the binding has to keep them and replay them in order.
TEST_F(BindingTest, WhatIsAskedBeforeTheControllerWaitsForItAndForThePageBridge) {
  auto opened = open();
  ASSERT_TRUE(opened.has_value());
  auto view = (*opened)->create(window_, {.label = "main", .page_window = false}, events_);
  ASSERT_TRUE(view.has_value());
  (*view)->navigate("https://ivro.example:8443/");
  (*view)->navigate("https://ivro.example:8443/otra");
  EXPECT_TRUE(engine_.controllers.empty()) << "the controller came inside the call that asked for it";
  ASSERT_TRUE(pump_until([this] { return !engine_.controllers.empty() && engine_.view().navigations.size() == 2; }));
  FakeWebView& web_view = engine_.view();
  // The fake logs a navigation inside the call but the document script only on its confirmation,
  // so this order shows that the binding held the navigations back until the bridge was in place.
  EXPECT_EQ(web_view.log, (std::vector<std::string>{"document script", "navigate https://ivro.example:8443/",
                                                    "navigate https://ivro.example:8443/otra"}));
  EXPECT_EQ(web_view.scripts_on_document_created, std::vector<std::string>{shell::numbered_bridge_script("main")});
  view->reset();
  opened->reset();
}

TEST_F(BindingTest, TheViewFillsTheWindowAndIsHardened) {
  const FakeWebView& view = open_view(false);
  const FakeController& controller = *engine_.controllers.back().get();
  RECT client{};
  GetClientRect(window_, &client);
  ASSERT_TRUE(controller.bounds.has_value());
  // The fixture's strips have height 0 here, so the view's area is the whole client area.
  EXPECT_TRUE(EqualRect(&*controller.bounds, &client));
  EXPECT_EQ(controller.visible, true);
  const auto& settings = view.settings();
  EXPECT_EQ(settings.at("AreDevToolsEnabled"), FALSE);
  EXPECT_EQ(settings.at("AreHostObjectsAllowed"), FALSE);
  EXPECT_EQ(settings.at("IsStatusBarEnabled"), FALSE);
  EXPECT_EQ(settings.at("IsWebMessageEnabled"), TRUE);
  EXPECT_EQ(settings.at("IsZoomControlEnabled"), TRUE);
  // The settings map has no entry for the browser's accelerator keys here, unlike in a page
  // window, where the entry is FALSE.
  EXPECT_FALSE(settings.contains("AreBrowserAcceleratorKeysEnabled"));
}

TEST_F(BindingTest, APageWindowHasNoBrowserKeysNorZoom) {
  const FakeWebView& view = open_view(true);
  EXPECT_EQ(view.settings().at("AreBrowserAcceleratorKeysEnabled"), FALSE);
  EXPECT_EQ(view.settings().at("IsZoomControlEnabled"), FALSE);
}

TEST_F(BindingTest, TheViewFollowsTheWindow) {
  (void)open_view(false);
  const FakeController& controller = *engine_.controllers.back().get();
  // Minimises the window without activating another; a minimised window must hide its view, and
  // restoring it must show the view again.
  ShowWindow(window_, SW_SHOWMINNOACTIVE);
  view_->fit_to(window_);
  EXPECT_EQ(controller.visible, false);
  ShowWindow(window_, SW_RESTORE);
  view_->fit_to(window_);
  EXPECT_EQ(controller.visible, true);
  view_->window_moved();
  view_->window_activated();
  EXPECT_EQ(controller.parent_moves, 1);
  EXPECT_EQ(controller.focus_moves, 1);
}

TEST_F(BindingTest, AnEndedViewClosesItsControllerAndLetsGoOfEveryHandler) {
  FakeWebView& view = open_view(false);
  // Without this check a view that had registered nothing would also pass the count of 0 below.
  EXPECT_GT(view.handler_count(), 0U);
  // This reference keeps the controller, and the web view it owns, alive after the binding drops
  // its own, so both can still be examined.
  ComPtr<FakeController> controller = engine_.controllers.back();
  view_.reset();
  EXPECT_TRUE(controller->is_closed);
  EXPECT_EQ(view.handler_count(), 0U);
}

}  // namespace
}  // namespace ivro::testing
