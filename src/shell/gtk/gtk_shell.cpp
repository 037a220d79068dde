#include "shell/gtk/gtk_shell.hpp"

#include <exception>
#include <utility>
#include <variant>

#include <gtk/gtk.h>

#include "shell/gtk/app_dirs.hpp"
#include "shell/gtk/default_handler.hpp"
#include "shell/gtk/menu_bar.hpp"
#include "shell/gtk/web_profile.hpp"

namespace ivro::shell::gtk {
namespace {

struct CloseRequest {
  GtkShell* shell;
  std::string label;
  guint source = 0;
};

}  // namespace

GtkShell::GtkShell(AppBuilder builder, AppContext context)
    : builder_(std::move(builder)), context_(std::move(context)) {}

GtkShell::~GtkShell() {
  // Removing a source frees its request through the destroy notify, which edits the set.
  const std::set<guint> pending = std::exchange(pending_closes_, {});
  for (guint source : pending) g_source_remove(source);
  windows_.clear();
}

std::expected<void, std::string> GtkShell::run() {
  // The profile answers from the shell's own asset table, which outlives it.
  auto web_context = create_web_profile(context_.assets);
  if (!web_context) return std::unexpected(web_context.error());
  web_context_ = std::move(*web_context);
  downloads_.emplace(web_context_.get(), [this](WebKitWebView* view) { return download_bar_of(view); });

  if (builder_.setup) {
    try {
      builder_.setup(*this);
    } catch (...) {
      // The setup step reports success whatever happens inside it.
    }
  }
  // With no window left there is nothing the user could end the loop with.
  if (!quitting_ && !windows_.empty()) gtk_main();
  return {};
}

std::expected<void, std::string> GtkShell::create_window_impl(const WindowOptions& options) {
  try {
    auto window =
        std::make_unique<ShellWindow>(static_cast<WindowHost&>(*this), web_context_.get(), context_.assets, options);
    if (menu_) window->set_menu(*menu_);
    ShellWindow& shown = *windows_.emplace(options.label, std::move(window)).first->second;
    shown.show();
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
  quitting_ = true;
  if (gtk_main_level() > 0) gtk_main_quit();
}

std::expected<std::filesystem::path, std::string> GtkShell::config_dir_impl() const {
  return app_dir(UserBase::config);
}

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
