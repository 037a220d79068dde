/*
 * Evaluates a script inside an offscreen WebKitGTK view and turns the asynchronous result into an
 * ordinary return value. A nested main loop runs until the page has loaded and the script has
 * answered, or until a failure or the timeout ends the wait. The signal handlers, the evaluation's
 * callback and the timer all report to one shared Run, where the first outcome stands and stops
 * the loop. GTK must be initialised before the call.
 */
#include "blank_page_script.hpp"

#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <utility>

#include "shell/gtk/callback_cast.hpp"
#include "shell/gtk/gobject_ptr.hpp"

namespace ivro::testing {
namespace {

using shell::gtk::adopt_ref;
using shell::gtk::as_callback;
using shell::gtk::GCharPtr;
using shell::gtk::GErrorPtr;
using shell::gtk::GObjectPtr;

using Outcome = std::expected<std::string, std::string>;

// Shared with the pending evaluation: its callback may still arrive after a timeout, when the
// caller has already gone.
struct Run {
  // The loop uses the default main context, the one g_timeout_add_seconds attaches to, so the
  // timeout is dispatched while the loop runs.
  explicit Run(std::string source) : script(std::move(source)), loop(g_main_loop_new(nullptr, FALSE)) {}
  // The destructor gives up the single loop reference, so a copy would release it twice.
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  ~Run() { g_main_loop_unref(loop); }

  void finish(Outcome value) {
    // Several sources may report on one run, for example the timeout and then the cancelled
    // evaluation; later reports are dropped.
    if (outcome) return;
    outcome = std::move(value);
    g_main_loop_quit(loop);
  }

  std::string script;
  GMainLoop* loop;
  GObjectPtr<GCancellable> cancellable = adopt_ref(g_cancellable_new());
  std::optional<Outcome> outcome;
  guint timer = 0;  // the timeout's source while it is pending
};

void on_evaluated(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes over the heap-allocated shared_ptr that on_load_changed passed, so this share of the run
  // is released on every return path.
  const std::unique_ptr<std::shared_ptr<Run>> run(static_cast<std::shared_ptr<Run>*>(data));
  GError* raw_error = nullptr;
  const GObjectPtr<JSCValue> value(
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &raw_error));
  const GErrorPtr error(raw_error);
  if (!value) {
    (*run)->finish(std::unexpected(std::string("the script failed: ") + (error ? error->message : "no reason given")));
    return;
  }
  // jsc_value_to_string converts other values too, so without this check a script ending in
  // undefined would pass as the text "undefined".
  if (!jsc_value_is_string(value.get())) {
    (*run)->finish(std::unexpected("the script did not give a string"));
    return;
  }
  const GCharPtr text(jsc_value_to_string(value.get()));
  (*run)->finish(std::string(text.get()));
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  // The signal also announces the earlier stages of a load, when the script must not start yet.
  if (event != WEBKIT_LOAD_FINISHED) return;
  auto* run = static_cast<std::shared_ptr<Run>*>(data);
  // The callback gets its own shared_ptr on the heap, because data points to a local of
  // run_in_blank_page that may be gone by the time the evaluation ends.
  webkit_web_view_evaluate_javascript(view, (*run)->script.data(), static_cast<gssize>((*run)->script.size()), nullptr,
                                      nullptr, (*run)->cancellable.get(), &on_evaluated,
                                      new std::shared_ptr<Run>(*run));
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
  (*static_cast<std::shared_ptr<Run>*>(data))
      ->finish(std::unexpected(std::string("the blank page did not load (") + uri + "): " + error->message));
  // TRUE marks the failure as handled, which keeps WebKit from showing its own error page.
  return TRUE;
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  (*static_cast<std::shared_ptr<Run>*>(data))->finish(std::unexpected("the web process ended"));
}

gboolean on_timeout(gpointer data) {
  const auto& run = *static_cast<std::shared_ptr<Run>*>(data);
  // The source ends with this call, so its id is cleared to keep run_in_blank_page from removing
  // it a second time.
  run->timer = 0;
  run->finish(std::unexpected("the web view did not answer in time"));
  return G_SOURCE_REMOVE;
}

}  // namespace

Outcome run_in_blank_page(const std::string& script, std::chrono::seconds timeout) {
  // The handlers below see the run through this pointer, which outlives the web view.
  auto run = std::make_shared<Run>(script);
  const GObjectPtr<WebKitWebContext> context = adopt_ref(webkit_web_context_new_ephemeral());
  GtkWidget* window = gtk_offscreen_window_new();
  GtkWidget* view = webkit_web_view_new_with_context(context.get());
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);

  g_signal_connect_data(view, "load-changed", as_callback(&on_load_changed), &run, nullptr, GConnectFlags{});
  g_signal_connect_data(view, "load-failed", as_callback(&on_load_failed), &run, nullptr, GConnectFlags{});
  g_signal_connect_data(view, "web-process-terminated", as_callback(&on_web_process_terminated), &run, nullptr,
                        GConnectFlags{});
  run->timer = g_timeout_add_seconds(static_cast<guint>(timeout.count()), &on_timeout, &run);

  // Loading starts after the handlers and the timer are in place, so none of its events can be
  // missed.
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<!DOCTYPE html><title>URL check</title>", "http://localhost/");
  g_main_loop_run(run->loop);

  // A nonzero id means the timer has not fired; left in place, it would later use the address of a
  // local that no longer exists.
  if (run->timer != 0) g_source_remove(run->timer);
  g_cancellable_cancel(run->cancellable.get());
  gtk_widget_destroy(window);
  // Only finish quits the loop, and it stores the outcome first, so there is a value here.
  return *run->outcome;
}

}  // namespace ivro::testing
