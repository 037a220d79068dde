#pragma once

#include <optional>
#include <string_view>

#include "shell/user_activation.hpp"

namespace ivro::shell {

enum class DownloadVerdict {
  // Saved as usual.
  start,
  // The user is asked whether the page may go on downloading ("Permitir" / "Bloquear").
  ask,
  // Never started.
  refuse,
};

// Which downloads a window's page may start. One that follows an action of the user's (a
// click on a link) always starts, once per action. Of the downloads a page starts on its own,
// the first after the user opened or reloaded the page starts too (a page that hands out its
// file when it loads); for any further one the user is asked, and her answer stands for the
// rest of the session. A page cannot fill the download folder behind her back.
// What the user is asked when a page goes on downloading by itself ("Permitir" / "Bloquear").
inline constexpr std::string_view download_question = "Este sitio quiere descargar varios archivos";

class DownloadBudget {
 public:
  // A click on a link may wait for its server for a while before its download starts.
  static constexpr UserActivation::Clock::duration action_lifetime = std::chrono::minutes(1);

  void user_acted(UserActivation::Clock::time_point at = UserActivation::Clock::now()) { action_.user_acted(at); }
  // The user (or the program for her) loaded a page into the window: the reload of a page that
  // starts a download as it loads gets that download again.
  void page_opened() { automatic_left_ = 1; }
  // Where a download the page starts `now` goes; spends what lets it start.
  [[nodiscard]] DownloadVerdict verdict(UserActivation::Clock::time_point now = UserActivation::Clock::now());
  // The user's answer to the question, for the rest of the session.
  void answered(bool allowed) { allowed_ = allowed; }

 private:
  UserActivation action_{action_lifetime};
  int automatic_left_ = 1;
  std::optional<bool> allowed_;
};

}  // namespace ivro::shell
