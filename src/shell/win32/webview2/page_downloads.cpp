#include "page_downloads.hpp"

#include <string_view>
#include <utility>

#include "com_ptr.hpp"

namespace ivro::webview2 {
PageDownloads::PageDownloads(std::shared_ptr<Downloads> downloads, shell::win32::WebViewEvents& events)
    : downloads_(std::move(downloads)), events_(events) {}

void PageDownloads::starting(ICoreWebView2DownloadStartingEventArgs* args) {
  // Whatever is decided, the engine's own bar never shows.
  (void)args->put_Handled(TRUE);
  // The program is ending: no question, and nothing it would have to wait for.
  if (!downloads_->accepting()) {
    (void)args->put_Cancel(TRUE);
    return;
  }
  switch (budget_.verdict()) {
    case shell::DownloadVerdict::start:
      save(args);
      return;
    case shell::DownloadVerdict::refuse:
      (void)args->put_Cancel(TRUE);
      return;
    case shell::DownloadVerdict::ask:
      break;
  }
  ComPtr<ICoreWebView2Deferral> deferral;
  if (FAILED(args->GetDeferral(deferral.put())) || !deferral) {
    (void)args->put_Cancel(TRUE);
    return;
  }
  // The question is a dialog, which runs messages: it waits for the handler to return.
  deferred_.post([this, held = ComPtr<ICoreWebView2DownloadStartingEventArgs>(args), deferral,
                  question = std::string(shell::download_question)] {
    const bool allowed = events_.ask_downloads(question);
    budget_.answered(allowed);
    if (allowed) {
      save(held.get());
    } else {
      (void)held->put_Cancel(TRUE);
    }
    (void)deferral->Complete();
  });
}

void PageDownloads::save(ICoreWebView2DownloadStartingEventArgs* args) {
  downloads_->save(args, [this, alive = std::weak_ptr<PageDownloads*>(alive_), download = ++last_download_](
                             const shell::DownloadReport& report, const std::filesystem::path& folder) {
    if (alive.expired()) return;
    deferred_.post([this, download, report, folder] { events_.download_changed(download, report, folder); });
  });
}

}  // namespace ivro::webview2
