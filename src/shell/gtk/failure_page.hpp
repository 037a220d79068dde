#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <webkit2/webkit2.h>

#include "core/assets/asset_table.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/plain_http_probe.hpp"
#include "shell/gtk/signal_connection.hpp"
#include "shell/load_failure.hpp"

namespace ivro::shell::gtk {

// In the window that shows the user's server: when a load fails (no connection, no such
// server, a certificate the engine refuses, a server that speaks only plain http) or the page's
// web process ends, shows the program's failure page in place of the engine's, with a
// "Reintentar", a "Cambiar servidor…" and, for a plain http server, the offer of its http
// address. The page comes from the asset table and carries everything it shows; it stands in
// for the address that failed, as the engine's own error page does, so a reload of the web
// view asks for that address again.
//
// The page is written from the asset table's template with every value as text, never as
// markup: it is shown in the failed address's origin, where markup from an address or a
// server's certificate would run as that origin's script.
//
// It connects to its web view's load events through nothing itself: the window hands it each
// of them, in the order written in PageNavigation. It listens itself on the failure page's own
// channel.
class FailurePage {
 public:
  // Runs a bridge message of the failure page's as a call of the program's own page; answers
  // the bridge's reply.
  using ProgramCall = std::function<std::string(std::string_view message)>;

  // `server` is the window's stored server address; it may change while this lives.
  FailurePage(WebKitWebView* view, const assets::AssetTable& assets, const std::string& server, ProgramCall call);
  FailurePage(const FailurePage&) = delete;
  FailurePage& operator=(const FailurePage&) = delete;
  FailurePage(FailurePage&&) = delete;
  FailurePage& operator=(FailurePage&&) = delete;
  ~FailurePage();

  // Whether the web view shows the failure page.
  [[nodiscard]] bool shown() const { return shown_; }
  // Where the shown page's "Reintentar" goes.
  [[nodiscard]] const std::string& retry_address() const { return shown_failure_.retry; }

  // Each answers whether the page has taken the event's place (the engine then shows nothing
  // of its own).
  bool load_failed(const char* uri, const GError* error);
  bool tls_errors(const char* uri, GTlsCertificateFlags errors);
  void web_process_terminated(WebKitWebProcessTerminationReason reason);
  // Ends the page's process at the user's word; the page then takes its place as for a crash.
  void stop_page();
  void load_changed(WebKitLoadEvent event);

 private:
  static void on_message(WebKitUserContentManager* manager, JSCValue* message, WebKitScriptMessageReply* reply,
                         gpointer self) noexcept;

  // Shows the page for `failure` in place of its address; false when the page is missing.
  bool show(LoadFailure failure);
  [[nodiscard]] std::string answer(JSCValue* message) const;

  WebKitWebView* view_;
  const assets::AssetTable& assets_;
  const std::string& server_;
  ProgramCall call_;
  PlainHttpProbe probe_;
  // Asked for and not committed yet, then shown.
  LoadFailure loading_failure_;
  LoadFailure shown_failure_;
  bool loading_ = false;
  bool shown_ = false;
  // The process ending now is the one the user stopped.
  bool stopping_ = false;
  // Where the page's channel is registered; declared last with its connection, which goes first.
  GObjectPtr<WebKitUserContentManager> messages_;
  SignalConnection message_;
};

}  // namespace ivro::shell::gtk
