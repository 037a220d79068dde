#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <webkit2/webkit2.h>

#include "shell/gtk/signal_connection.hpp"
#include "shell/gtk/window_downloads.hpp"

namespace ivro::shell::gtk {

// The downloads of the window that shows a web view, or nullptr when no window shows it (any
// more).
using WindowDownloadsLookup = std::function<WindowDownloads*(WebKitWebView*)>;

// Every download of the web context: started only when the window whose page started it lets
// it (WindowDownloads), saved only into the download folder under a plain name that replaces no
// file, never visible under that name before it is complete, and shown in the bar of that
// window. Lives on the main thread; the context must outlive it. Made once per run, at start,
// it first removes the staging folders that a run cut short left in the download folder.
class Downloads {
 public:
  Downloads(WebKitWebContext* context, WindowDownloadsLookup find_window);
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;
  Downloads(Downloads&&) = delete;
  Downloads& operator=(Downloads&&) = delete;
  // Cancels the downloads still running; their partial files go with their staging folders.
  ~Downloads();

  // Cancels every running download and calls `done` once the engine has ended them all, so
  // that no staging folder is removed while the engine may still be writing into it. Calls
  // `done` at once when nothing runs, and after a few seconds when the engine does not answer.
  // Downloads that start afterwards are cancelled as they start.
  void cancel_all(std::function<void()> done);

 private:
  class Transfer;

  static void on_started(WebKitWebContext* context, WebKitDownload* download, gpointer self) noexcept;
  static gboolean on_cancel_deadline(gpointer self) noexcept;
  void ended(const Transfer* transfer);
  void call_done();

  WindowDownloadsLookup find_window_;
  std::map<const Transfer*, std::unique_ptr<Transfer>> transfers_;
  std::optional<SignalConnection> started_connection_;
  bool cancelling_ = false;
  std::function<void()> done_;
  guint cancel_deadline_ = 0;
};

}  // namespace ivro::shell::gtk
