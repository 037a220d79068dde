#pragma once

#include <WebView2.h>

#include <cstdint>
#include <memory>
#include <string>

#include "deferred_calls.hpp"
#include "downloads.hpp"
#include "shell/download_budget.hpp"
#include "shell/win32/web_view.hpp"

namespace ivro::webview2 {

// The downloads of one window's pages: which may start (shell::DownloadBudget, asking the user
// when it says so), and what becomes of them, told to the window after the engine's handlers
// have returned.
class PageDownloads {
 public:
  PageDownloads(std::shared_ptr<Downloads> downloads, shell::win32::WebViewEvents& events);
  PageDownloads(const PageDownloads&) = delete;
  PageDownloads& operator=(const PageDownloads&) = delete;

  // The user clicked or typed into the page (a navigation she started).
  void user_acted() { budget_.user_acted(); }
  // The program, for the user, loaded a page into the window.
  void page_opened() { budget_.page_opened(); }
  // A page of the window starts a download.
  void starting(ICoreWebView2DownloadStartingEventArgs* args);

 private:
  void save(ICoreWebView2DownloadStartingEventArgs* args);

  std::shared_ptr<Downloads> downloads_;
  shell::win32::WebViewEvents& events_;
  shell::DownloadBudget budget_;
  std::uint64_t last_download_ = 0;
  // Reports of transfers that outlive the window find it gone.
  std::shared_ptr<PageDownloads*> alive_ = std::make_shared<PageDownloads*>(this);
  DeferredCalls deferred_;
};

}  // namespace ivro::webview2
