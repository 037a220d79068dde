#include "shell/gtk/shell_window.hpp"

#include <memory>
#include <utility>
#include <variant>

#include "shell/app_origin.hpp"
#include "shell/bridge_protocol.hpp"
#include "shell/gtk/app_scheme.hpp"
#include "shell/gtk/callback_cast.hpp"
#include "shell/gtk/context_menu.hpp"
#include "shell/gtk/page_first_window.hpp"
#include "shell/gtk/program_script_world.hpp"
#include "shell/gtk/script_message.hpp"
#include "shell/gtk/spelling.hpp"

namespace ivro::shell::gtk {
namespace {

struct UserScriptUnref {
  void operator()(WebKitUserScript* script) const noexcept { webkit_user_script_unref(script); }
};

std::string content_uri(const WindowContent& content) {
  if (const auto* page = std::get_if<AppPage>(&content)) return app_page_address(page->path);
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
      content_(options.content),
      app_page_(std::holds_alternative<AppPage>(options.content)),
      server_(app_page_ ? std::string() : content_uri(options.content)),
      window_(take_ref(page_first_window_new())),
      layout_(take_ref(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0))),
      content_manager_(adopt_ref(webkit_user_content_manager_new())),
      web_view_(take_ref(new_web_view(context, content_manager_.get()))) {
  auto hand_off = [this](const char* uri) { host_.hand_to_desktop(label_, uri); };
  // The failure page is the program's own, though shown at the address that failed.
  auto failure_call = [this](std::string_view message) {
    return host_.page_message(label_, OriginClass::local, message);
  };
  if (!app_page_) popups_.emplace(GTK_WINDOW(window_.get()), server_, assets, hand_off, failure_call);
  navigation_.emplace(WEBKIT_WEB_VIEW(web_view_.get()), app_page_, server_, assets, hand_off, failure_call,
                      popups_ ? &*popups_ : nullptr);
  enable_spell_checking_on_first_key(WEBKIT_WEB_VIEW(web_view_.get()));
  leave_out_untranslated_items(WEBKIT_WEB_VIEW(web_view_.get()));
  requests_.emplace(GTK_WINDOW(window_.get()), WEBKIT_WEB_VIEW(web_view_.get()), download_bar_, server_,
                    [this] { navigation_->stop_page(); });
  install_bridge(content_manager_.get(), label_);
  bridge_connection_.emplace(content_manager_.get(), answered_message_signal(bridge_channel).c_str(),
                             as_callback(&on_bridge_message), this);
  if (app_page_) mark_app_page_view(WEBKIT_WEB_VIEW(web_view_.get()));

  GtkWindow* window = GTK_WINDOW(window_.get());
  gtk_window_set_title(window, title_.c_str());
  gtk_window_set_resizable(window, options.resizable ? TRUE : FALSE);
  dialogs_.emplace(window, WEBKIT_WEB_VIEW(web_view_.get()));
  program_message_.emplace(window, content_manager_.get(), program_script_world);

  gtk_box_pack_end(GTK_BOX(layout_.get()), download_bar_.widget(), FALSE, FALSE, 0);
  link_status_.emplace(WEBKIT_WEB_VIEW(web_view_.get()));
  gtk_box_pack_end(GTK_BOX(layout_.get()), link_status_->widget(), TRUE, TRUE, 0);
  // Finding text is for the server's pages; the program's own page is a short form.
  if (!app_page_) {
    find_bar_.emplace(window, WEBKIT_WEB_VIEW(web_view_.get()), program_script_world);
    gtk_box_pack_end(GTK_BOX(layout_.get()), find_bar_->widget(), FALSE, FALSE, 0);
  }
  gtk_box_pack_end(GTK_BOX(layout_.get()), requests_->widget(), FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(window), layout_.get());

  destroy_connection_.emplace(window_.get(), "destroy", as_callback(&on_destroy), this);
  if (!app_page_) {
    WebKitWebView* view = WEBKIT_WEB_VIEW(web_view_.get());
    closing_.emplace(view);
    question_.emplace(window, view,
                      LeavePageQuestion::Listener{.opened =
                                                      [this] {
                                                        navigation_->question_opened();
                                                        closing_->question_opened();
                                                      },
                                                  .answered =
                                                      [this](bool leave) {
                                                        navigation_->question_answered(leave);
                                                        closing_->question_answered(leave);
                                                      }});
    delete_connection_.emplace(window_.get(), "delete-event", as_callback(&on_delete), this);
  }
  if (!options.owner.empty()) escape_closes_.emplace(window, [this] { request_close(); });
  placement_.emplace(window, web_view_.get(),
                     ContentSizes{.inner = options.inner_size, .min_inner = options.min_inner_size}, options.resizable,
                     options.centered, [this] { return menu_height(); });
  // Reloading, zooming, going back and printing the program's own page would only undo what the
  // user typed into it or spoil its fixed layout: the browsing keys are for the server's pages.
  if (!app_page_) {
    browsing_keys_.emplace(
        window, WEBKIT_WEB_VIEW(web_view_.get()),
        [&owner = host_, label = label_] { owner.reload_keys_pressed(label); }, [this] { requests_->user_prints(); });
  }
}

ShellWindow::~ShellWindow() {
  // First: whoever waits for the page's answer hears it now, and may ask for a close that no
  // longer matters.
  question_.reset();
  dialogs_.reset();
  closing_.reset();
  // The popups close with the window that opened them.
  popups_.reset();
  delete_connection_.reset();
  if (pending_close_ != 0) g_source_remove(pending_close_);
  browsing_keys_.reset();
  find_bar_.reset();
  escape_closes_.reset();
  // Its open questions go before the window they sit on.
  requests_.reset();
  bridge_connection_.reset();
  placement_.reset();
  destroy_connection_.reset();
  if (!destroyed_) gtk_widget_destroy(window_.get());
}

void ShellWindow::open() {
  placement_->place_before_showing();
  gtk_widget_show_all(window_.get());
  const std::string uri = content_uri(content_);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(web_view_.get()), uri.c_str());
}

int ShellWindow::menu_height() const { return menu_ ? natural_height(menu_->bar.get()) : 0; }

std::expected<void, std::string> ShellWindow::set_menu(const MenuBar& model) {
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
  return {};
}

void ShellWindow::present() { gtk_window_present(GTK_WINDOW(window_.get())); }

void ShellWindow::request_close() {
  if (pending_close_ == 0) pending_close_ = g_idle_add(on_close_request, this);
}

void ShellWindow::ask_page_to_close(PageClosing::Answer answer) {
  // A dialog of the page would keep it from answering until the deadline.
  dialogs_->dismiss();
  if (!closing_ || page_agreed_to_close_) {
    answer(true);
    return;
  }
  closing_->ask(std::move(answer));
}

// Closing the window asks its page first, so that work the page holds is not lost without a
// word; once the page agrees, the close goes ahead.
gboolean ShellWindow::on_delete(GtkWidget* /*widget*/, GdkEvent* /*event*/, gpointer self) noexcept {
  auto* window = static_cast<ShellWindow*>(self);
  if (window->page_agreed_to_close_) return FALSE;
  try {
    window->dialogs_->dismiss();
    if (window->question_->open()) {
      window->question_->present();
      return TRUE;
    }
    window->closing_->ask([window](bool agreed) {
      if (!agreed) return;
      window->page_agreed_to_close_ = true;
      window->request_close();
    });
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}

gboolean ShellWindow::on_close_request(gpointer self) noexcept {
  auto* window = static_cast<ShellWindow*>(self);
  window->pending_close_ = 0;
  gtk_window_close(GTK_WINDOW(window->window_.get()));
  return G_SOURCE_REMOVE;
}

void ShellWindow::run_script(std::string_view script, const ScriptNavigation& navigation) {
  if (const auto* address = std::get_if<LoadAddress>(&navigation); address != nullptr && !app_page_) {
    server_ = address->url;
  }
  // Leaving or reloading the page ends a dialog it has open, as in a browser; the page's script
  // goes on and the navigation with it.
  if (!std::holds_alternative<std::monostate>(navigation)) {
    dialogs_->dismiss();
    requests_->page_opened();
  }
  // The failure page stands in for an address that did not load; reloading it means what its
  // "Reintentar" does, not loading the page again.
  if (std::holds_alternative<ReloadPage>(navigation) && navigation_->failure_shown()) {
    navigation_->expect(std::monostate{});
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(web_view_.get()), navigation_->failure_retry_address().c_str());
    return;
  }
  // Not waited for: without a callback the result, and any refusal, are dropped.
  const std::string source = ProgramMessage::with_own_alert(script);
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(web_view_.get()), source.c_str(),
                                      static_cast<gssize>(source.size()), program_script_world, nullptr, nullptr,
                                      nullptr, nullptr);
  navigation_->expect(navigation);
}

void ShellWindow::run_edit_command(StandardAction action) {
  if (auto edit = edit_action(action)) webkit_web_view_execute_editing_command(web_view(), edit->command);
}

WindowState ShellWindow::state() const {
  Size inner = placement_->inner_size();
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

void ShellWindow::on_destroy(GtkWidget* /*widget*/, gpointer self) noexcept {
  auto* window = static_cast<ShellWindow*>(self);
  window->destroyed_ = true;
  try {
    // Frees the window object: nothing may touch it afterwards.
    window->host_.window_destroyed(window->label_);
  } catch (...) {
  }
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
  const std::string text = script_message_text(message);
  // The origin class comes from what this window is, never from the message nor from the web
  // view's address, which follows a load in progress while the page before it still runs.
  const bool local = app_page_ && navigation_->committed_app_page();
  reply_with_json(reply, message, host_.page_message(label_, local ? OriginClass::local : OriginClass::remote, text));
}

}  // namespace ivro::shell::gtk
