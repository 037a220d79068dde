#pragma once

#include <optional>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/app_builder.hpp"
#include "shell/app_context.hpp"
#include "shell/gtk/downloads.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/quit_agreement.hpp"
#include "shell/window_set.hpp"

namespace ivro::shell::gtk {

// The shell on GTK 3 and WebKitGTK: one top-level window with one web view per label, all
// web views sharing one profile, the windows those of one GtkApplication. Lives on the main
// thread, inside an initialised GTK.
class GtkShell final : public WindowSet {
 public:
  GtkShell(GtkApplication* application, AppBuilder builder, AppContext context);
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;
  GtkShell(GtkShell&&) = delete;
  GtkShell& operator=(GtkShell&&) = delete;
  ~GtkShell() override;

  // Runs the application. The first instance sets up the web profile, runs the setup step
  // once, then the event loop until quit or until the last window closes; a later launch
  // while it runs hands its activation over to it and ends. Fails when the profile cannot be
  // set up or the application cannot run.
  [[nodiscard]] std::expected<void, std::string> run();

 protected:
  std::expected<std::unique_ptr<NativeWindow>, std::string> make_window(shell::WindowHost& host,
                                                                        const WindowOptions& options,
                                                                        const MenuBar* menu) override;
  void quit_impl() override;
  std::expected<std::filesystem::path, std::string> config_dir_impl() const override;
  std::vector<std::filesystem::path> preset_config_dirs_impl() const override;
  std::expected<void, std::string> launch_default_handler_impl(std::string_view uri) override;

 private:
  [[nodiscard]] WindowDownloads* downloads_of(WebKitWebView* view) const;
  static void on_activate(GApplication* application, gpointer self) noexcept;
  void activate();
  void start();
  void end();

  GtkApplication* application_;
  bool started_ = false;
  std::optional<std::string> failure_;
  GObjectPtr<WebKitWebContext> web_context_;
  // After the context it watches, so it goes first.
  std::optional<Downloads> downloads_;
  QuitAgreement quit_agreement_;
};

}  // namespace ivro::shell::gtk
