#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/assets/asset_table.hpp"
#include "shell/gtk/page_navigation.hpp"
#include "shell/gtk/popup_host.hpp"
#include "shell/gtk/popup_window.hpp"

namespace ivro::shell::gtk {

// The popup windows of one window on the server (see PopupWindow), which close with it.
class Popups final : public PopupHost {
 public:
  // `server` is the window's stored server address; it may change while this lives. What the
  // popups hand to the desktop, and the calls of a failure page shown in one, go where the
  // window's own do.
  Popups(GtkWindow* owner, const std::string& server, const assets::AssetTable& assets,
         PageNavigation::HandOff hand_off, FailurePage::ProgramCall failure_call);
  Popups(const Popups&) = delete;
  Popups& operator=(const Popups&) = delete;
  Popups(Popups&&) = delete;
  Popups& operator=(Popups&&) = delete;
  ~Popups();

  [[nodiscard]] int open_count() const override;
  [[nodiscard]] GtkWidget* open(WebKitWebView* opener) override;

 private:
  static gboolean on_sweep(gpointer self) noexcept;

  GtkWindow* owner_;
  const std::string& server_;
  const assets::AssetTable& assets_;
  PageNavigation::HandOff hand_off_;
  FailurePage::ProgramCall failure_call_;
  std::vector<std::unique_ptr<PopupWindow>> windows_;
  // The idle source that lets go of popups that have closed, once their signals are over.
  guint sweep_ = 0;
};

}  // namespace ivro::shell::gtk
