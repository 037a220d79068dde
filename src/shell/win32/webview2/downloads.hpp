#pragma once

#include <WebView2.h>

#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "shell/download_report.hpp"

namespace ivro::webview2 {

// Finds the folder downloads are saved in, creating it when missing.
using DownloadFolderSource = std::function<std::expected<std::filesystem::path, std::string>()>;

// What the window whose page started a download hears of it: how it stands, and the folder it
// is saved in (empty when none could be prepared). Not called once the window is gone.
using DownloadListener = std::function<void(const shell::DownloadReport& report, const std::filesystem::path& folder)>;

// Every download of the engine's pages: saved only into the download folder under a plain name
// that replaces no file, never visible under that name before it is complete, and nothing
// partial left behind when it fails. The engine's own download interface never shows. Lives
// on the main thread; its transfers outlive the window that started them.
class Downloads {
 public:
  explicit Downloads(DownloadFolderSource folder);
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;
  // Cancels what still runs; the partial files go with their staging folders.
  ~Downloads();

  // Takes over the download `args` starts, inside the engine's handler.
  void save(ICoreWebView2DownloadStartingEventArgs* args, DownloadListener listener);

  // Cancels every running download and waits, running the thread's messages, until the engine
  // has ended them all, so that no staging folder is removed while the engine may still be
  // writing into it; a few seconds at most when the engine does not answer. Downloads that start
  // afterwards are cancelled as they start.
  void cancel_all();
  // Whether downloads may still start: not once cancel_all was called.
  [[nodiscard]] bool accepting() const { return !cancelling_; }

 private:
  class Transfer;

  void ended(const Transfer* transfer);

  DownloadFolderSource folder_;
  std::map<const Transfer*, std::unique_ptr<Transfer>> transfers_;
  bool swept_ = false;
  bool cancelling_ = false;
};

}  // namespace ivro::webview2
