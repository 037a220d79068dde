#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <gtk/gtk.h>

#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/signal_connection.hpp"

namespace ivro::shell::gtk {

// The strip at the bottom of a window that tells the user about the latest download started
// from its page: running, saved (under which name, in which folder) or failed, with a button
// that opens the download folder and one that closes the strip. Hidden, it takes no room.
class DownloadBar {
 public:
  DownloadBar();
  DownloadBar(const DownloadBar&) = delete;
  DownloadBar& operator=(const DownloadBar&) = delete;
  DownloadBar(DownloadBar&&) = delete;
  DownloadBar& operator=(DownloadBar&&) = delete;
  ~DownloadBar() = default;

  // The widget to pack into the window; the window's show_all leaves it hidden.
  [[nodiscard]] GtkWidget* widget() const { return bar_.get(); }

  void show_running(std::string_view name, const std::filesystem::path& folder);
  void show_saved(std::string_view name, const std::filesystem::path& folder);
  // `folder` is empty when the download failed before one was known.
  void show_failed(std::string_view name, const std::filesystem::path& folder);

 private:
  void show(const std::string& text, GtkMessageType type, const std::filesystem::path& folder);
  void open_folder() const;
  static void on_response(GtkInfoBar* bar, gint response, gpointer self) noexcept;

  GObjectPtr<GtkWidget> bar_;
  GtkWidget* label_;        // owned by bar_
  GtkWidget* open_button_;  // owned by bar_
  std::filesystem::path folder_;
  // Declared after the bar it is connected to, so it is disconnected first.
  std::optional<SignalConnection> response_connection_;
};

}  // namespace ivro::shell::gtk
