// The download bar of the server's window: the shared line about the window's downloads,
// "Abrir carpeta" only while a file of them is or is being put in the folder, and "Cerrar",
// which hides it until the next download.
#include <gtest/gtest.h>

#include <string>

#include "platform/wide_text.hpp"
#include "shell/win32/download_bar.hpp"

namespace ivro::testing {
namespace {

using shell::DownloadFailure;
using shell::DownloadReport;
using shell::win32::DownloadBar;

std::string text_of(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return platform::utf8_from_wide(text);
}

// Reads the window's own style bit. IsWindowVisible would also ask the parent, which these tests
// do not show, and would answer false throughout.
bool shown(HWND window) { return (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

class DownloadBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_ = CreateWindowExW(0, L"STATIC", L"IVRO", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(parent_, nullptr);
    // Counts how often the bar asks its window to lay itself out again, which should happen when
    // the bar appears or hides and not on a mere change of text.
    auto made = DownloadBar::create(parent_, [this] { ++layouts_; });
    ASSERT_TRUE(made.has_value()) << made.error();
    bar_ = std::move(*made);
    // The label is found as the bar's first STATIC child and the buttons by their captions, so
    // changing a caption means changing it here too.
    label_ = FindWindowExW(bar_->handle(), nullptr, L"STATIC", nullptr);
    open_ = FindWindowExW(bar_->handle(), nullptr, L"BUTTON", L"Abrir carpeta");
    close_ = FindWindowExW(bar_->handle(), nullptr, L"BUTTON", L"Cerrar");
    ASSERT_NE(label_, nullptr);
    ASSERT_NE(open_, nullptr);
    ASSERT_NE(close_, nullptr);
  }
  void TearDown() override {
    // The bar goes before the parent window it was created in.
    bar_.reset();
    if (parent_ != nullptr) DestroyWindow(parent_);
  }

  const std::filesystem::path folder_ = L"C:\\users\\ivro\\Descargas";
  HWND parent_ = nullptr;
  std::unique_ptr<DownloadBar> bar_;
  HWND label_ = nullptr;
  HWND open_ = nullptr;
  HWND close_ = nullptr;
  int layouts_ = 0;
};

TEST_F(DownloadBarTest, TakesNoRoomUntilADownloadStarts) {
  EXPECT_EQ(bar_->height(), 0);
  EXPECT_FALSE(shown(bar_->handle()));
  bar_->update(1, {.name = "informe.pdf", .state = DownloadReport::State::running, .failure = {}}, folder_);
  EXPECT_GT(bar_->height(), 0);
  EXPECT_TRUE(shown(bar_->handle()));
  EXPECT_EQ(layouts_, 1) << "the window did not make room for it";
  EXPECT_EQ(text_of(label_), "Descargando «informe.pdf»…");
  EXPECT_TRUE(shown(open_));
  EXPECT_TRUE(shown(close_));
}

// Download 1 is reported twice under one id, so it counts once, with its failure replacing the
// running state. Download 2 then makes two: one saved, one failed. The bar stays visible
// throughout, hence a single layout.
TEST_F(DownloadBarTest, TellsEveryDownloadOfTheWindowAndOffersTheFolderOnlyWithAFileInIt) {
  bar_->update(1, {.name = "informe.pdf", .state = DownloadReport::State::running, .failure = {}}, folder_);
  bar_->update(1,
               {.name = "informe.pdf",
                .state = DownloadReport::State::failed,
                .failure = {.kind = DownloadFailure::Kind::no_connection, .status = 0}},
               folder_);
  EXPECT_EQ(text_of(label_), "No se pudo descargar «informe.pdf»: sin conexión");
  EXPECT_FALSE(shown(open_));
  bar_->update(2, {.name = "ventas (1).csv", .state = DownloadReport::State::saved, .failure = {}}, folder_);
  EXPECT_EQ(text_of(label_), "2 descargas: 1 guardada en Descargas, 1 fallida");
  EXPECT_TRUE(shown(open_));
  EXPECT_EQ(layouts_, 1);
}

TEST_F(DownloadBarTest, CerrarHidesItAndTheNextDownloadIsToldAlone) {
  bar_->update(1, {.name = "informe.pdf", .state = DownloadReport::State::saved, .failure = {}}, folder_);
  // SendMessageW returns after the click has been handled, so the checks can follow without
  // pumping messages.
  SendMessageW(close_, BM_CLICK, 0, 0);
  EXPECT_EQ(bar_->height(), 0);
  EXPECT_FALSE(shown(bar_->handle()));
  // One layout to show the bar and one to hide it.
  EXPECT_EQ(layouts_, 2);
  bar_->update(2, {.name = "ventas.csv", .state = DownloadReport::State::saved, .failure = {}}, folder_);
  // Had closing kept download 1, this text would be the summary of two downloads rather than the
  // line for one.
  EXPECT_EQ(text_of(label_), "Descargado «ventas.csv» en Descargas");
  EXPECT_GT(bar_->height(), 0);
}

}  // namespace
}  // namespace ivro::testing
