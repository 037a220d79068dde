/*
 * Gives the tests of the WebView2 binding a real window, a scripted engine and a recorder in place
 * of the program's window. What the binding tells its window ends up in plain lists that a test
 * reads afterwards, and calls that need an answer get a fixed one. The engine answers from the
 * message loop, so the helpers pump messages until the view is usable before they return it. Setup
 * and teardown mirror each other: COM first and last, with the view and the engine gone before the
 * window.
 */
#include "binding_fixture.hpp"

#include <objbase.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace ivro::testing {
namespace {

std::vector<unsigned char> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Shows nothing: its lifetime is the signal. The binding closes a dialog by destroying this box,
// and the destructor notes that in the shared record.
class RecordedBox final : public shell::win32::PageDialogBox {
 public:
  explicit RecordedBox(std::shared_ptr<RecordingEvents::ShownDialog> shown) : shown_(std::move(shown)) {}
  ~RecordedBox() override { shown_->closed = true; }

 private:
  std::shared_ptr<RecordingEvents::ShownDialog> shown_;
};

}  // namespace

std::string RecordingEvents::page_message(shell::OriginClass origin, std::string_view message) {
  messages.push_back({origin, std::string(message)});
  return R"({"ok":true,"value":"hecho"})";
}

assets::AssetResponse RecordingEvents::app_request(std::string_view path) {
  if (path == "/index.html") return {bytes("<h1>IVRO</h1>"), "text/html"};
  return {bytes("otro"), "text/plain"};
}

std::string RecordingEvents::failure_page(const shell::LoadFailure& failure) {
  failures.push_back(failure);
  return "<p>fallo</p>";
}

std::expected<std::unique_ptr<shell::win32::PageDialogBox>, std::string> RecordingEvents::show_page_dialog(
    const shell::win32::PageDialog& dialog, std::function<void(const shell::win32::PageDialogAnswer&)> answered) {
  // The record is shared between the list and the box, so a test can still read `closed` after the
  // binding has destroyed the box.
  auto shown = std::make_shared<ShownDialog>(ShownDialog{.dialog = dialog, .answer = std::move(answered)});
  dialogs.push_back(shown);
  return std::make_unique<RecordedBox>(shown);
}

// Two parallel lists keep first-seen order while later reports overwrite earlier ones. Reports 1
// running, 2 running, 1 saved give 1 saved, 2 running.
std::vector<shell::DownloadReport> RecordingEvents::latest_reports() const {
  std::vector<std::uint64_t> order;
  std::vector<shell::DownloadReport> latest;
  for (const Download& download : downloads) {
    const auto found = std::ranges::find(order, download.id);
    if (found == order.end()) {
      order.push_back(download.id);
      latest.push_back(download.report);
    } else {
      latest[static_cast<std::size_t>(found - order.begin())] = download.report;
    }
  }
  return latest;
}

void BindingTest::SetUp() {
  // The fake engine refuses to create an environment outside a single-threaded apartment.
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  window_ = CreateWindowExW(0, L"STATIC", L"IVRO", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window_, nullptr);
  events_.window = window_;
  profile_ = std::filesystem::temp_directory_path() / "ivro-binding-test";
}

void BindingTest::TearDown() {
  view_.reset();
  opened_.reset();
  if (window_ != nullptr) DestroyWindow(window_);
  CoUninitialize();
}

std::expected<std::unique_ptr<shell::win32::WebViewEngine>, std::string> BindingTest::open() {
  return webview2::open_engine(
      profile_, engine_.runtime(),
      [this]() -> std::expected<std::filesystem::path, std::string> { return downloads_.path(); });
}

FakeWebView& BindingTest::open_view(bool page_window) {
  // Thrown, the failure ends the test (GoogleTest reports it), not the whole suite.
  auto opened = open();
  // A gtest ASSERT needs a function returning void, and this one returns a reference.
  if (!opened) throw std::runtime_error("the engine did not open: " + opened.error());
  opened_ = std::move(*opened);
  auto view = opened_->create(window_, {.label = "main", .page_window = page_window}, events_);
  if (!view) throw std::runtime_error("no web view: " + view.error());
  view_ = std::move(*view);
  // The emptiness check comes first because view() reads the last controller and needs one to
  // exist.
  if (!pump_until(
          [this] { return !engine_.controllers.empty() && !engine_.view().scripts_on_document_created.empty(); })) {
    throw std::runtime_error("the controller or the page bridge never came");
  }
  return engine_.view();
}

FakeWebView& BindingTest::open_server_window() {
  FakeWebView& view = open_view(false);
  view_->navigate(events_.server);
  EXPECT_TRUE(pump_until([&view, this] { return view.source() == events_.server; }));
  return view;
}

}  // namespace ivro::testing
