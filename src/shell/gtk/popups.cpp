/*
 * Owns one window's popups and frees the closed ones from an idle callback. open adds a popup and
 * returns its web view; when the popup reports its end, the callback it was given schedules
 * on_sweep, which erases it. Until then it stays in windows_, so open_count skips those already
 * gone.
 */
#include "shell/gtk/popups.hpp"

#include <algorithm>
#include <utility>

namespace ivro::shell::gtk {

Popups::Popups(GtkWindow* owner, const std::string& server, const assets::AssetTable& assets,
               PageNavigation::HandOff hand_off, FailurePage::ProgramCall failure_call)
    : owner_(owner),
      server_(server),
      assets_(assets),
      hand_off_(std::move(hand_off)),
      failure_call_(std::move(failure_call)) {}

Popups::~Popups() {
  if (sweep_ != 0) g_source_remove(sweep_);
  // Taken out first: a popup that reports its end while it goes finds nothing to sweep.
  auto windows = std::exchange(windows_, {});
  windows.clear();
}

int Popups::open_count() const {
  return static_cast<int>(std::ranges::count_if(windows_, [](const auto& popup) { return !popup->gone(); }));
}

GtkWidget* Popups::open(WebKitWebView* opener) {
  windows_.push_back(
      std::make_unique<PopupWindow>(owner_, opener, server_, assets_, hand_off_, failure_call_, *this, [this] {
        // Popups that end before the idle callback runs share one sweep.
        if (sweep_ == 0) sweep_ = g_idle_add(on_sweep, this);
      }));
  return windows_.back()->web_view();
}

gboolean Popups::on_sweep(gpointer self) noexcept {
  auto* popups = static_cast<Popups*>(self);
  popups->sweep_ = 0;
  std::erase_if(popups->windows_, [](const auto& popup) { return popup->gone(); });
  return G_SOURCE_REMOVE;
}

}  // namespace ivro::shell::gtk
