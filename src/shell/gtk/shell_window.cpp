#include "shell/gtk/shell_window.hpp"

#include <algorithm>
#include <memory>
#include <variant>

#include "shell/bridge_protocol.hpp"
#include "shell/gtk/app_scheme.hpp"
#include "shell/gtk/callback_cast.hpp"
#include "shell/gtk/page_first_window.hpp"
#include "shell/gtk/spelling.hpp"

namespace ivro::shell::gtk {
namespace {

// The program's own scripts run in a script world of their own: the page shares the document
// with them but none of its globals, so it cannot replace what they call (alert, location).
constexpr const char* program_script_world = "ivro-program";

struct UserScriptUnref {
  void operator()(WebKitUserScript* script) const noexcept { webkit_user_script_unref(script); }
};

std::string content_uri(const WindowContent& content) {
  if (const auto* page = std::get_if<AppPage>(&content)) return app_page_uri(page->path);
  return std::get<ExternalPage>(content).url;
}

GtkWidget* new_web_view(WebKitWebContext* context, WebKitUserContentManager* content_manager) {
  return GTK_WIDGET(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content_manager, nullptr));
}

void install_bridge(WebKitUserContentManager* content_manager, std::string_view label) {
  const std::string source = bridge_script(label);
  std::unique_ptr<WebKitUserScript, UserScriptUnref> script(
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(content_manager, script.get());
  const std::string channel(bridge_channel);
  webkit_user_content_manager_register_script_message_handler_with_reply(content_manager, channel.c_str(), nullptr);
}

GdkRectangle primary_work_area(GtkWidget* window) {
  GdkDisplay* display = gtk_widget_get_display(window);
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  GdkRectangle area{0, 0, 0, 0};
  if (monitor != nullptr) gdk_monitor_get_workarea(monitor, &area);
  return area;
}

int natural_height(GtkWidget* widget) {
  int minimum = 0;
  int natural = 0;
  gtk_widget_get_preferred_height(widget, &minimum, &natural);
  return natural;
}

}  // namespace

ShellWindow::ShellWindow(WindowHost& host, WebKitWebContext* context, const assets::AssetTable& assets,
                         const WindowOptions& options)
    : host_(host),
      label_(options.label),
      title_(options.title),
      wanted_{.inner = options.inner_size, .min_inner = options.min_inner_size},
      fitted_(wanted_),
      resizable_(options.resizable),
      app_page_(std::holds_alternative<AppPage>(options.content)),
      server_(app_page_ ? std::string() : content_uri(options.content)),
      centred_(options.centered),
      window_(take_ref(page_first_window_new())),
      layout_(take_ref(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0))),
      content_manager_(adopt_ref(webkit_user_content_manager_new())),
      web_view_(take_ref(new_web_view(context, content_manager_.get()))) {
  navigation_guard_.emplace(WEBKIT_WEB_VIEW(web_view_.get()));
  enable_spell_checking_on_first_key(WEBKIT_WEB_VIEW(web_view_.get()));
  permissions_.emplace(WEBKIT_WEB_VIEW(web_view_.get()), GTK_WINDOW(window_.get()), server_);
  install_bridge(content_manager_.get(), label_);
  const std::string bridge_signal = "script-message-with-reply-received::" + std::string(bridge_channel);
  bridge_connection_.emplace(content_manager_.get(), bridge_signal.c_str(), as_callback(&on_bridge_message), this);
  policy_connection_.emplace(web_view_.get(), "decide-policy", as_callback(&on_decide_policy), this);
  load_connection_.emplace(web_view_.get(), "load-changed", as_callback(&on_load_changed), this);
  if (app_page_) {
    mark_app_page_view(WEBKIT_WEB_VIEW(web_view_.get()));
  } else {
    outside_links_.emplace(WEBKIT_WEB_VIEW(web_view_.get()), server_);
    failure_page_.emplace(WEBKIT_WEB_VIEW(web_view_.get()), assets, server_);
  }

  GtkWindow* window = GTK_WINDOW(window_.get());
  gtk_window_set_title(window, title_.c_str());
  gtk_window_set_resizable(window, options.resizable ? TRUE : FALSE);

  gtk_box_pack_end(GTK_BOX(layout_.get()), download_bar_.widget(), FALSE, FALSE, 0);
  gtk_box_pack_end(GTK_BOX(layout_.get()), web_view_.get(), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window), layout_.get());

  destroy_connection_.emplace(window_.get(), "destroy", as_callback(&on_destroy), this);
  map_connection_.emplace(window_.get(), "map-event", as_callback(&on_map), this);
  configure_connection_.emplace(window_.get(), "configure-event", as_callback(&on_configure), this);
  // Reloading, zooming, going back and printing the program's own page would only undo what the
  // user typed into it or spoil its fixed layout: the browsing keys are for the server's pages.
  if (!app_page_) {
    browsing_keys_.emplace(window, WEBKIT_WEB_VIEW(web_view_.get()),
                           [&owner = host_, label = label_] { owner.reload_keys_pressed(label); });
  }
}

ShellWindow::~ShellWindow() {
  browsing_keys_.reset();
  // Its open questions go before the window they sit on.
  permissions_.reset();
  bridge_connection_.reset();
  load_connection_.reset();
  policy_connection_.reset();
  configure_connection_.reset();
  map_connection_.reset();
  destroy_connection_.reset();
  if (!destroyed_) gtk_widget_destroy(window_.get());
}

void ShellWindow::open(const WindowContent& content) {
  // The frame is the window manager's and unknown until the window is mapped; then the sizes
  // are fitted again with its borders.
  fit_into(primary_work_area(window_.get()), {});
  if (centred_) centre_frame();
  gtk_widget_show_all(window_.get());
  const std::string uri = content_uri(content);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(web_view_.get()), uri.c_str());
}

void ShellWindow::fit_into(const GdkRectangle& work_area, Size borders) {
  const int menu_height = this->menu_height();
  // A screen that tells no work area leaves the sizes as they are.
  const bool known = work_area.width > 0 && work_area.height > 0;
  fitted_ = known ? fit_content(wanted_, {.width = work_area.width - borders.width,
                                          .height = work_area.height - borders.height - menu_height})
                  : wanted_;
  // The content area is the web view: its minimum is the window's minimum, and a window the
  // user cannot resize keeps exactly the requested size.
  const Size fixed = resizable_ ? fitted_.min_inner : fitted_.inner;
  gtk_widget_set_size_request(web_view_.get(), fixed.width, fixed.height);
  GtkWindow* window = GTK_WINDOW(window_.get());
  gtk_window_set_default_size(window, fitted_.inner.width, fitted_.inner.height + menu_height);
  // A window on screen no longer goes by its default size.
  if (gtk_widget_get_mapped(window_.get())) {
    int width = 0;
    int height = 0;
    gtk_window_get_size(window, &width, &height);
    gtk_window_resize(window, std::min(width, fitted_.inner.width),
                      std::min(height, fitted_.inner.height + menu_height));
  }
}

Size ShellWindow::frame_borders() const {
  GdkWindow* surface = gtk_widget_get_window(window_.get());
  if (surface == nullptr || !gtk_widget_get_mapped(window_.get())) return {};
  GdkRectangle frame{0, 0, 0, 0};
  gdk_window_get_frame_extents(surface, &frame);
  return {.width = std::max(0, frame.width - gdk_window_get_width(surface)),
          .height = std::max(0, frame.height - gdk_window_get_height(surface))};
}

int ShellWindow::menu_height() const { return menu_ ? natural_height(menu_->bar.get()) : 0; }

GdkRectangle ShellWindow::monitor_work_area() const {
  GdkRectangle area{0, 0, 0, 0};
  GdkWindow* surface = gtk_widget_get_window(window_.get());
  if (surface == nullptr) return area;
  GdkMonitor* monitor = gdk_display_get_monitor_at_window(gtk_widget_get_display(window_.get()), surface);
  if (monitor != nullptr) gdk_monitor_get_workarea(monitor, &area);
  return area;
}

void ShellWindow::fit_to_frame_and_centre() {
  const Size borders = frame_borders();
  if (borders != Size{}) fit_into(monitor_work_area(), borders);
  if (centred_) centre_frame();
}

bool ShellWindow::outside_work_area() const {
  GdkWindow* surface = gtk_widget_get_window(window_.get());
  if (surface == nullptr || gtk_window_is_maximized(GTK_WINDOW(window_.get()))) return false;
  const GdkRectangle area = monitor_work_area();
  if (area.width <= 0 || area.height <= 0) return false;
  GdkRectangle frame{0, 0, 0, 0};
  gdk_window_get_frame_extents(surface, &frame);
  if (frame.width > area.width || frame.height > area.height) return true;
  // Only a centred window is kept inside it: the main window goes where the window manager or
  // the user puts it.
  return centred_ && (frame.x < area.x || frame.y < area.y || frame.x + frame.width > area.x + area.width ||
                      frame.y + frame.height > area.y + area.height);
}

void ShellWindow::set_menu(const MenuBar& model) {
  GtkWindow* window = GTK_WINDOW(window_.get());
  if (menu_) {
    gtk_window_remove_accel_group(window, menu_->shortcuts.get());
    gtk_container_remove(GTK_CONTAINER(layout_.get()), menu_->bar.get());
    menu_.reset();
  }
  WindowHost* host = &host_;
  std::string label = label_;
  menu_ = build_menu_bar(model, [host, label](const MenuItem& item) { host->menu_activated(label, item); });
  gtk_window_add_accel_group(window, menu_->shortcuts.get());
  gtk_box_pack_start(GTK_BOX(layout_.get()), menu_->bar.get(), FALSE, FALSE, 0);
}

void ShellWindow::present() { gtk_window_present(GTK_WINDOW(window_.get())); }

void ShellWindow::close() { gtk_window_close(GTK_WINDOW(window_.get())); }

void ShellWindow::eval_script(std::string_view script, const ScriptNavigation& navigation) {
  if (const auto* address = std::get_if<LoadAddress>(&navigation); address != nullptr && !app_page_) {
    server_ = address->url;
  }
  // The failure page stands in for an address that did not load; reloading it means trying
  // the server again, not the page.
  if (std::holds_alternative<ReloadPage>(navigation) && failure_page_ && failure_page_->shown()) {
    navigation_guard_->expect(std::monostate{});
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(web_view_.get()), server_.c_str());
    return;
  }
  // Not waited for: without a callback the result, and any refusal, are dropped.
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(web_view_.get()), script.data(),
                                      static_cast<gssize>(script.size()), program_script_world, nullptr, nullptr,
                                      nullptr, nullptr);
  navigation_guard_->expect(navigation);
}

void ShellWindow::run_editing_command(const char* command) {
  webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(web_view_.get()), command);
}

WindowState ShellWindow::state() const {
  Size inner = fitted_.inner;
  if (gtk_widget_get_realized(web_view_.get())) {
    inner = {gtk_widget_get_allocated_width(web_view_.get()), gtk_widget_get_allocated_height(web_view_.get())};
  }
  return {.title = title_, .inner_size = inner, .maximized = gtk_window_is_maximized(GTK_WINDOW(window_.get())) != 0};
}

void ShellWindow::toggle_maximize() {
  GtkWindow* window = GTK_WINDOW(window_.get());
  if (gtk_window_is_maximized(window)) {
    gtk_window_unmaximize(window);
  } else {
    gtk_window_maximize(window);
  }
}

bool ShellWindow::allows_navigation_to(const char* uri) const noexcept { return app_page_ == is_app_uri(uri); }

void ShellWindow::centre_frame() {
  GtkWindow* window = GTK_WINDOW(window_.get());
  int width = 0;
  int height = 0;
  gtk_window_get_size(window, &width, &height);
  // The size on its way, which a window just fitted to the screen does not show yet, with the
  // frame that a window manager draws once the window is mapped.
  const Size borders = frame_borders();
  width = std::min(width, fitted_.inner.width) + borders.width;
  height = std::min(height, fitted_.inner.height + menu_height()) + borders.height;
  const GdkRectangle area = primary_work_area(window_.get());
  // With the default north-west gravity the position is that of the frame's top-left corner.
  gtk_window_move(window, area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
}

void ShellWindow::on_destroy(GtkWidget* /*widget*/, gpointer self) noexcept {
  auto* window = static_cast<ShellWindow*>(self);
  window->destroyed_ = true;
  try {
    // Frees the window object: nothing may touch it afterwards.
    window->host_.window_destroyed(window->label_);
  } catch (...) {
  }
}

gboolean ShellWindow::on_map(GtkWidget* /*widget*/, GdkEvent* /*event*/, gpointer self) noexcept {
  auto* window = static_cast<ShellWindow*>(self);
  try {
    window->on_screen_ = true;
    window->fit_to_frame_and_centre();
    window->map_connection_.reset();
  } catch (...) {
  }
  return FALSE;
}

gboolean ShellWindow::on_configure(GtkWidget* /*widget*/, GdkEvent* /*event*/, gpointer self) noexcept {
  auto* window = static_cast<ShellWindow*>(self);
  try {
    if (window->on_screen_ && window->outside_work_area()) window->fit_to_frame_and_centre();
  } catch (...) {
  }
  return FALSE;
}

void ShellWindow::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) noexcept {
  // Once committed, the web view's address is the document's and stays so until the next load.
  if (event == WEBKIT_LOAD_COMMITTED) {
    static_cast<ShellWindow*>(self)->committed_app_page_ = is_app_uri(webkit_web_view_get_uri(view));
  }
}

gboolean ShellWindow::on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                                       WebKitPolicyDecisionType type, gpointer self) noexcept {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (static_cast<const ShellWindow*>(self)->allows_navigation_to(uri)) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean ShellWindow::on_bridge_message(WebKitUserContentManager* /*manager*/, JSCValue* message,
                                        WebKitScriptMessageReply* reply, gpointer self) noexcept {
  try {
    static_cast<ShellWindow*>(self)->answer_bridge_message(message, reply);
  } catch (...) {
    webkit_script_message_reply_return_error_message(reply, "the call could not be answered");
  }
  return TRUE;
}

void ShellWindow::answer_bridge_message(JSCValue* message, WebKitScriptMessageReply* reply) {
  const std::string answer = bridge_reply(answer_call(message));
  auto value = adopt_ref(jsc_value_new_from_json(jsc_value_get_context(message), answer.c_str()));
  webkit_script_message_reply_return_value(reply, value.get());
}

std::expected<nlohmann::json, nlohmann::json> ShellWindow::answer_call(JSCValue* message) {
  const auto malformed = std::unexpected(nlohmann::json("malformed bridge message"));
  if (!jsc_value_is_string(message)) return malformed;
  // As bytes, so that a NUL inside the text is seen rather than ending it.
  GBytesPtr bytes(jsc_value_to_string_as_bytes(message));
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  auto parsed = parse_bridge_message(std::string_view(data == nullptr ? "" : data, size));
  if (!parsed) return malformed;
  // The origin class comes from what this window is, never from the message nor from the web
  // view's address, which follows a load in progress while the page before it still runs.
  const bool local = app_page_ && committed_app_page_;
  PageCall call{.window_label = label_,
                .webview_label = label_,
                .origin = local ? OriginClass::local : OriginClass::remote,
                .command = std::move(parsed->command),
                .args = nullptr};
  // A refused call is answered before its arguments are built, whatever they hold.
  if (auto answer = host_.answer_before_arguments(call)) return std::unexpected(std::move(*answer));
  call.args = bridge_message_args(*parsed);
  return host_.page_call(call);
}

}  // namespace ivro::shell::gtk
