#pragma once

#include <string>

#include <webkit2/webkit2.h>

#include "core/assets/asset_table.hpp"
#include "shell/gtk/signal_connection.hpp"
#include "shell/load_failure.hpp"

namespace ivro::shell::gtk {

// In the window that shows the user's server: when a load fails (no connection, no such
// server, a certificate the engine refuses) or the page's web process ends, shows the
// program's failure page in place of the engine's, with a "Reintentar" that loads the stored
// server address. The page comes from the asset table and carries everything it shows; it
// stands in for the address that failed, as the engine's own error page does, so a reload
// of the web view asks for that address again.
class FailurePage {
 public:
  // `server` is the window's stored server address; it may change while this lives.
  FailurePage(WebKitWebView* view, const assets::AssetTable& assets, const std::string& server);
  FailurePage(const FailurePage&) = delete;
  FailurePage& operator=(const FailurePage&) = delete;
  FailurePage(FailurePage&&) = delete;
  FailurePage& operator=(FailurePage&&) = delete;
  ~FailurePage() = default;

  // Whether the web view shows the failure page.
  [[nodiscard]] bool shown() const { return shown_; }

 private:
  static gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent event, const char* uri, GError* error,
                                 gpointer self) noexcept;
  static gboolean on_tls_errors(WebKitWebView* view, const char* uri, GTlsCertificate* certificate,
                                GTlsCertificateFlags errors, gpointer self) noexcept;
  static void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                        gpointer self) noexcept;
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) noexcept;

  // Shows the page for `failure` in place of its address; false when the page is missing.
  bool show(LoadFailure failure);

  WebKitWebView* view_;
  const assets::AssetTable& assets_;
  const std::string& server_;
  // The failure page has been asked for and has not been committed yet.
  bool loading_ = false;
  bool shown_ = false;
  // Declared last: disconnected before anything they use goes.
  SignalConnection load_failed_;
  SignalConnection tls_errors_;
  SignalConnection terminated_;
  SignalConnection load_changed_;
};

}  // namespace ivro::shell::gtk
