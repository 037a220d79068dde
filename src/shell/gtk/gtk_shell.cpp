#include "shell/gtk/gtk_shell.hpp"

#include <exception>
#include <string>
#include <utility>

#include <gtk/gtk.h>

#include "shell/gtk/app_dirs.hpp"
#include "shell/gtk/callback_cast.hpp"
#include "shell/gtk/default_handler.hpp"
#include "shell/gtk/shell_window.hpp"
#include "shell/gtk/signal_connection.hpp"
#include "shell/gtk/web_profile.hpp"

namespace ivro::shell::gtk {

GtkShell::GtkShell(GtkApplication* application, AppBuilder builder, AppContext context)
    : WindowSet(std::move(builder), std::move(context)), application_(application) {}

// The windows go while the profile and the downloads they use are still here.
GtkShell::~GtkShell() { destroy_windows(); }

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
  auto web_context = create_web_profile(context().assets);
  if (!web_context) {
    // With no window open nothing holds the application, which ends at once.
    failure_ = web_context.error();
    return;
  }
  web_context_ = std::move(*web_context);
  downloads_.emplace(web_context_.get(), [this](WebKitWebView* view) { return downloads_of(view); });
  run_setup();
  // With no window left nothing holds the application, and it ends when this returns.
}

std::expected<std::unique_ptr<NativeWindow>, std::string> GtkShell::make_window(shell::WindowHost& host,
                                                                                const WindowOptions& options,
                                                                                const MenuBar* menu) {
  auto window = std::make_unique<ShellWindow>(host, web_context_.get(), context().assets, options);
  // Before it shows, so that the window manager and its placement know it for a dialog.
  if (const NativeWindow* owner = find(options.owner); owner != nullptr) {
    gtk_window_set_transient_for(window->gtk_window(), static_cast<const ShellWindow*>(owner)->gtk_window());
  }
  if (menu != nullptr) {
    if (auto set = window->set_menu(*menu); !set) return std::unexpected(set.error());
  }
  gtk_application_add_window(application_, window->gtk_window());
  return window;
}

// Every window on the server is asked first: its page may hold work the user has not saved.
void GtkShell::quit_impl() {
  std::vector<ShellWindow*> asked;
  for_each_window([&asked](NativeWindow& window) {
    auto& shown = static_cast<ShellWindow&>(window);
    if (!shown.page_window()) asked.push_back(&shown);
  });
  const auto answer = quit_agreement_.ask(asked.size(), [this] { end(); });
  for (ShellWindow* window : asked) window->ask_page_to_close(answer);
}

void GtkShell::end() {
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

WindowDownloads* GtkShell::downloads_of(WebKitWebView* view) const {
  // Every window of this shell is one of its own.
  NativeWindow* window =
      find_if([view](NativeWindow& candidate) { return static_cast<ShellWindow&>(candidate).web_view() == view; });
  return window == nullptr ? nullptr : &static_cast<ShellWindow*>(window)->downloads();
}

}  // namespace ivro::shell::gtk
