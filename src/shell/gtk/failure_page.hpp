#pragma once

#include <string>

#include <webkit2/webkit2.h>

#include "core/assets/asset_table.hpp"
#include "shell/load_failure.hpp"

namespace ivro::shell::gtk {

// In the window that shows the user's server: when a load fails (no connection, no such
// server, a certificate the engine refuses) or the page's web process ends, shows the
// program's failure page in place of the engine's, with a "Reintentar" that loads the stored
// server address. The page comes from the asset table and carries everything it shows; it
// stands in for the address that failed, as the engine's own error page does, so a reload
// of the web view asks for that address again.
//
// The page is written from the asset table's template with every value as text, never as
// markup: it is shown in the failed address's origin, where markup from an address or a
// server's certificate would run as that origin's script.
//
// It connects to nothing itself: the window hands it each event of its web view, in the order
// written in PageNavigation.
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

  // Each answers whether the page has taken the event's place (the engine then shows nothing
  // of its own).
  bool load_failed(const char* uri, const GError* error);
  bool tls_errors(const char* uri, GTlsCertificateFlags errors);
  void web_process_terminated(WebKitWebProcessTerminationReason reason);
  void load_changed(WebKitLoadEvent event);

 private:
  // Shows the page for `failure` in place of its address; false when the page is missing.
  bool show(LoadFailure failure);

  WebKitWebView* view_;
  const assets::AssetTable& assets_;
  const std::string& server_;
  // The failure page has been asked for and has not been committed yet.
  bool loading_ = false;
  bool shown_ = false;
};

}  // namespace ivro::shell::gtk
