#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtk/gtk.h>

#include "shell/download_report.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/signal_connection.hpp"

namespace ivro::shell::gtk {

// The strip at the bottom of a window that tells the user about the downloads its page started
// since she opened the page or last closed the strip: one by name, running, saved (under which
// name, in which folder) or failed (and why); several by how many ran and how they ended. It
// has a button that opens the download folder, when a file of them is there, and one that
// closes it. Hidden, it takes no room.
class DownloadBar {
 public:
  // Names one download in the bar.
  using Id = std::uint64_t;

  DownloadBar();
  DownloadBar(const DownloadBar&) = delete;
  DownloadBar& operator=(const DownloadBar&) = delete;
  DownloadBar(DownloadBar&&) = delete;
  DownloadBar& operator=(DownloadBar&&) = delete;
  ~DownloadBar() = default;

  // The widget to pack into the window; the window's show_all leaves it hidden.
  [[nodiscard]] GtkWidget* widget() const { return bar_.get(); }

  // The user opened the page anew: the downloads that have ended are no longer counted.
  void page_opened();

  [[nodiscard]] Id show_running(std::string_view name, const std::filesystem::path& folder);
  // A download the bar did not see start is counted from here.
  void show_saved(std::optional<Id> id, std::string_view name, const std::filesystem::path& folder);
  void show_failed(std::optional<Id> id, std::string_view name, const DownloadFailure& failure);

 private:
  struct Entry {
    Id id;
    DownloadReport report;
  };

  void update(std::optional<Id> id, DownloadReport report);
  void forget_ended();
  void show();
  void name_for_screen_readers() const;
  void open_folder() const;
  static void on_response(GtkInfoBar* bar, gint response, gpointer self) noexcept;

  GObjectPtr<GtkWidget> bar_;
  GtkWidget* label_;        // owned by bar_
  GtkWidget* open_button_;  // owned by bar_
  std::filesystem::path folder_;
  std::vector<Entry> entries_;
  Id next_id_ = 1;
  // Declared after the bar it is connected to, so it is disconnected first.
  std::optional<SignalConnection> response_connection_;
};

}  // namespace ivro::shell::gtk
