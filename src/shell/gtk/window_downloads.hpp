#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "shell/download_budget.hpp"
#include "shell/gtk/download_bar.hpp"
#include "shell/gtk/question_bar.hpp"

namespace ivro::shell::gtk {

// What a window does about the downloads its page starts: which of them may start
// (DownloadBudget's rule, the user asked in the window's question bar "Este sitio quiere
// descargar varios archivos"), and where the user reads how they went (the download bar).
class WindowDownloads {
 public:
  // Told whether the download may start.
  using Decided = std::function<void(bool start)>;

  WindowDownloads(QuestionBar& questions, DownloadBar& bar) : questions_(questions), bar_(bar) {}
  WindowDownloads(const WindowDownloads&) = delete;
  WindowDownloads& operator=(const WindowDownloads&) = delete;
  WindowDownloads(WindowDownloads&&) = delete;
  WindowDownloads& operator=(WindowDownloads&&) = delete;
  // Withdraws its question; downloads still waiting for it are never told, and end with the
  // program. The question bar must still be there.
  ~WindowDownloads();

  void user_acted() { budget_.user_acted(); }
  // The user (or the program for her) loaded a page into the window.
  void page_opened();
  // Decides about a download the page starts now: calls `decided` at once, or once the user
  // has answered, unless the caller has let go of it by then.
  void permit(const std::shared_ptr<Decided>& decided);

  [[nodiscard]] DownloadBar& bar() { return bar_; }

 private:
  void answered(int answer);

  QuestionBar& questions_;
  DownloadBar& bar_;
  DownloadBudget budget_;
  std::optional<QuestionBar::Ticket> question_;
  std::vector<std::weak_ptr<Decided>> waiting_;
};

}  // namespace ivro::shell::gtk
