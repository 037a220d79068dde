#include "shell/gtk/gtk_shell.hpp"

#include <exception>
#include <string>
#include <utility>
#include <variant>

#include <gtk/gtk.h>

#include "shell/gtk/app_dirs.hpp"
#include "shell/gtk/callback_cast.hpp"
#include "shell/gtk/default_handler.hpp"
#include "shell/gtk/menu_bar.hpp"
#include "shell/gtk/signal_connection.hpp"
#include "shell/gtk/web_profile.hpp"

namespace ivro::shell::gtk {
namespace {

struct CloseRequest {
  GtkShell* shell;
  std::string label;
  guint source = 0;
};

}  // namespace

GtkShell::GtkShell(GtkApplication* application, AppBuilder builder, AppContext context)
    : application_(application), builder_(std::move(builder)), context_(std::move(context)) {}

GtkShell::~GtkShell() {
  // Removing a source frees its request through the destroy notify, which edits the set.
  const std::set<guint> pending = std::exchange(pending_closes_, {});
  for (guint source : pending) g_source_remove(source);
  windows_.clear();
}

std::expected<void, std::string> GtkShell::run() {
  const SignalConnection activation(application_, "activate", as_callback(&on_activate), this);
  // No arguments: the program reads its command line itself, and the toolkit's own options
  // must not reach anything.
  const int status = g_application_run(G_APPLICATION(application_), 0, nullptr);
  if (failure_) return std::unexpected(*failure_);
  if (status != 0) return std::unexpected("the application ended with status " + std::to_string(status));
  return {};
}

void GtkShell::on_activate(GApplication* /*application*/, gpointer self) noexcept {
  try {
    static_cast<GtkShell*>(self)->activate();
  } catch (const std::exception& error) {
    static_cast<GtkShell*>(self)->failure_ = error.what();
  } catch (...) {
    static_cast<GtkShell*>(self)->failure_ = "unknown error";
  }
}

void GtkShell::activate() {
  if (!started_) {
    started_ = true;
    start();
    return;
  }
  // Another launch: the user wants the program, which is already here. The application lists
  // its windows most recently used first.
  if (GList* windows = gtk_application_get_windows(application_); windows != nullptr) {
    gtk_window_present(GTK_WINDOW(windows->data));
  }
}

void GtkShell::start() {
  // The profile answers from the shell's own asset table, which outlives it.
  auto web_context = create_web_profile(context_.assets);
  if (!web_context) {
    // With no window open nothing holds the application, which ends at once.
    failure_ = web_context.error();
    return;
  }
  web_context_ = std::move(*web_context);
  downloads_.emplace(web_context_.get(), [this](WebKitWebView* view) { return download_bar_of(view); });

  if (builder_.setup) {
    try {
      builder_.setup(*this);
    } catch (...) {
      // The setup step reports success whatever happens inside it.
    }
  }
  // With no window left nothing holds the application, and it ends when this returns.
}

std::expected<void, std::string> GtkShell::create_window_impl(const WindowOptions& options) {
  try {
    auto window =
        std::make_unique<ShellWindow>(static_cast<WindowHost&>(*this), web_context_.get(), context_.assets, options);
    if (menu_) window->set_menu(*menu_);
    gtk_application_add_window(application_, window->gtk_window());
    ShellWindow& shown = *windows_.emplace(options.label, std::move(window)).first->second;
    shown.open(options.content);
    return {};
  } catch (const std::exception& error) {
    return std::unexpected(std::string("the window could not be created: ") + error.what());
  }
}

bool GtkShell::has_window_impl(std::string_view label) const { return find(label) != nullptr; }

std::expected<void, std::string> GtkShell::focus_window_impl(std::string_view label) {
  find(label)->present();
  return {};
}

std::expected<void, std::string> GtkShell::request_close_impl(std::string_view label) {
  try {
    auto request = std::make_unique<CloseRequest>(CloseRequest{.shell = this, .label = std::string(label)});
    CloseRequest* raw = request.release();
    raw->source = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, on_close_request, raw, free_close_request);
    pending_closes_.insert(raw->source);
    return {};
  } catch (const std::exception& error) {
    return std::unexpected(std::string("the close request could not be queued: ") + error.what());
  }
}

gboolean GtkShell::on_close_request(gpointer data) noexcept {
  auto* request = static_cast<CloseRequest*>(data);
  request->shell->pending_closes_.erase(request->source);
  // The window may have gone in the meantime; a request for it then has nothing left to do.
  if (ShellWindow* window = request->shell->find(request->label)) window->close();
  return G_SOURCE_REMOVE;
}

void GtkShell::free_close_request(gpointer data) noexcept { delete static_cast<CloseRequest*>(data); }

void GtkShell::eval_script_impl(std::string_view label, std::string_view script, const ScriptNavigation& navigation) {
  find(label)->eval_script(script, navigation);
}

WindowState GtkShell::window_state_impl(std::string_view label) const { return find(label)->state(); }

void GtkShell::toggle_maximize_impl(std::string_view label) { find(label)->toggle_maximize(); }

std::expected<void, std::string> GtkShell::set_app_menu_impl(const MenuBar& bar) {
  try {
    menu_ = bar;
    for (auto& [label, window] : windows_) window->set_menu(*menu_);
    return {};
  } catch (const std::exception& error) {
    return std::unexpected(std::string("the menu could not be built: ") + error.what());
  }
}

void GtkShell::quit_impl() {
  GApplication* application = G_APPLICATION(application_);
  if (!downloads_) {
    g_application_quit(application);
    return;
  }
  // A download cut short leaves nothing behind only once the engine has stopped writing it.
  downloads_->cancel_all([application] { g_application_quit(application); });
}

std::expected<std::filesystem::path, std::string> GtkShell::config_dir_impl() const {
  return app_dir(UserBase::config);
}

std::vector<std::filesystem::path> GtkShell::preset_config_dirs_impl() const { return system_config_dirs(); }

std::expected<void, std::string> GtkShell::launch_default_handler_impl(std::string_view uri) {
  return gtk::launch_default_handler(uri);
}

void GtkShell::window_destroyed(std::string_view label) {
  if (auto found = windows_.find(label); found != windows_.end()) windows_.erase(found);
  if (windows_.empty()) quit_impl();
}

std::optional<nlohmann::json> GtkShell::answer_before_arguments(const PageCall& call) {
  return shell::answer_before_arguments(builder_, context_, call);
}

std::expected<nlohmann::json, nlohmann::json> GtkShell::page_call(const PageCall& call) {
  return dispatch_call(*this, builder_, context_, call);
}

void GtkShell::menu_activated(std::string_view label, const MenuItem& item) {
  if (const auto* custom = std::get_if<CustomMenuItem>(&item)) {
    if (builder_.on_menu_event) builder_.on_menu_event(*this, custom->id);
    return;
  }
  const auto* standard = std::get_if<StandardMenuItem>(&item);
  if (standard == nullptr) return;
  if (standard->action == StandardAction::quit) {
    quit_impl();
  } else if (ShellWindow* window = find(label); window != nullptr) {
    if (auto edit = edit_action(standard->action)) window->run_editing_command(edit->command);
  }
}

void GtkShell::reload_keys_pressed(std::string_view label) {
  if (!menu_) return;
  if (const MenuItem* item = reload_keys_item(*menu_)) menu_activated(label, *item);
}

ShellWindow* GtkShell::find(std::string_view label) const {
  auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : found->second.get();
}

DownloadBar* GtkShell::download_bar_of(WebKitWebView* view) const {
  for (const auto& [label, window] : windows_) {
    if (window->web_view() == view) return &window->download_bar();
  }
  return nullptr;
}

}  // namespace ivro::shell::gtk
