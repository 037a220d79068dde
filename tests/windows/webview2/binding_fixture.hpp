#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fake_engine.hpp"
#include "shell/win32/webview2/engine.hpp"
#include "support/temp_dir.hpp"

namespace ivro::testing {

// What the binding asked of its window, recorded; the server is fixed.
class RecordingEvents final : public shell::win32::WebViewEvents {
 public:
  struct Message {
    shell::OriginClass origin;
    std::string text;
  };
  std::vector<Message> messages;
  std::vector<std::string> desktop;
  std::vector<shell::LoadFailure> failures;
  int reload_keys = 0;
  int menu_keys = 0;
  std::vector<std::string> questions;
  bool allow_permissions = true;
  // A page dialog the window showed, until the binding closes it; a test answers it as the user.
  struct ShownDialog {
    shell::win32::PageDialog dialog;
    std::function<void(const shell::win32::PageDialogAnswer&)> answer;
    bool closed = false;
  };
  std::vector<std::shared_ptr<ShownDialog>> dialogs;
  std::string server = "https://ivro.example:8443/";

  std::string page_message(shell::OriginClass origin, std::string_view message) override;
  assets::AssetResponse app_request(std::string_view path) override;
  std::string server_address() override { return server; }
  std::string failure_page(const shell::LoadFailure& failure) override;
  void hand_to_desktop(std::string_view uri) override { desktop.emplace_back(uri); }
  void reload_keys_pressed() override { ++reload_keys; }
  void menu_key_pressed() override { ++menu_keys; }
  bool ask_permission(std::string_view question) override {
    questions.emplace_back(question);
    return allow_permissions;
  }
  std::expected<std::unique_ptr<shell::win32::PageDialogBox>, std::string> show_page_dialog(
      const shell::win32::PageDialog& dialog,
      std::function<void(const shell::win32::PageDialogAnswer&)> answered) override;

  struct Download {
    std::uint64_t id;
    shell::DownloadReport report;
    std::filesystem::path folder;
  };
  std::vector<Download> downloads;
  std::vector<std::string> download_questions;
  bool allow_downloads = true;
  // The window the view is in, and the height of the strips it shows below the view.
  HWND window = nullptr;
  int strips_height = 0;

  bool ask_downloads(std::string_view question) override {
    download_questions.emplace_back(question);
    return allow_downloads;
  }
  void download_changed(std::uint64_t download, const shell::DownloadReport& report,
                        const std::filesystem::path& folder) override {
    downloads.push_back({download, report, folder});
  }
  RECT web_view_area() override {
    RECT area{};
    GetClientRect(window, &area);
    area.bottom -= strips_height;
    return area;
  }
  // The last report of each download, oldest download first.
  [[nodiscard]] std::vector<shell::DownloadReport> latest_reports() const;
};

// A window with the binding's web view on the fake engine, COM set up as the program does.
class BindingTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  [[nodiscard]] std::expected<std::unique_ptr<shell::win32::WebViewEngine>, std::string> open();
  // The view of a window of the given kind, with its controller ready and its bridge confirmed.
  FakeWebView& open_view(bool page_window);
  // The server window, showing the server's page.
  FakeWebView& open_server_window();

  FakeEngine engine_;
  RecordingEvents events_;
  HWND window_ = nullptr;
  std::filesystem::path profile_;
  // The user's download folder, as far as the binding knows.
  TempDir downloads_;
  std::unique_ptr<shell::win32::WebViewEngine> opened_;
  std::unique_ptr<shell::win32::WebView> view_;
};

}  // namespace ivro::testing
