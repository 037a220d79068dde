#pragma once

#include <functional>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/gtk/download_bar.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/page_full_screen.hpp"
#include "shell/gtk/page_permissions.hpp"
#include "shell/gtk/question_bar.hpp"
#include "shell/gtk/signal_connection.hpp"
#include "shell/gtk/unresponsive_page.hpp"
#include "shell/gtk/window_downloads.hpp"
#include "shell/gtk/window_printing.hpp"

namespace ivro::shell::gtk {

// Everything one window's page may ask of the user beyond showing itself, in one place: the
// permissions, full screen, printing from script and downloads it starts on its own. Each is
// put to the user in a bar of the window (never a dialog that holds the window) or allowed
// once per action of hers, which is watched here before the page sees it. A page that stops
// answering is told in the same bar.
class PageRequests {
 public:
  // `downloads` is the window's download bar; `server` as for PagePermissions. Both outlive this.
  // `stop_page` ends a page that has stopped answering.
  PageRequests(GtkWindow* window, WebKitWebView* view, DownloadBar& downloads, const std::string& server,
               std::function<void()> stop_page);
  PageRequests(const PageRequests&) = delete;
  PageRequests& operator=(const PageRequests&) = delete;
  PageRequests(PageRequests&&) = delete;
  PageRequests& operator=(PageRequests&&) = delete;
  ~PageRequests() = default;

  // The bars at the top of the window, to pack right above the web view.
  [[nodiscard]] GtkWidget* widget() const { return bars_.get(); }

  // The user (or the program for her) loaded a page into the window.
  void page_opened() { downloads_.page_opened(); }
  [[nodiscard]] WindowDownloads& downloads() { return downloads_; }
  // The user prints the page herself (Ctrl+P).
  void user_prints() { printing_.user_prints(); }

 private:
  static gboolean on_button_press(GtkWidget* widget, GdkEventButton* event, gpointer self) noexcept;
  static gboolean on_button_release(GtkWidget* widget, GdkEventButton* event, gpointer self) noexcept;
  static gboolean on_key_press(GtkWidget* widget, GdkEventKey* event, gpointer self) noexcept;

  GObjectPtr<GtkWidget> bars_;
  QuestionBar questions_;
  PageFullScreen full_screen_;
  WindowPrinting printing_;
  // After the question bar, which they ask in; they withdraw their questions when they go.
  WindowDownloads downloads_;
  PagePermissions permissions_;
  UnresponsivePage unresponsive_;
  // Declared last: disconnected before anything they use goes.
  SignalConnection button_press_;
  SignalConnection button_release_;
  SignalConnection key_press_;
};

}  // namespace ivro::shell::gtk
