/*
 * Decides a download in order: a recent user action, a standing permission, the automatic
 * allowance, then refusal or a question.
 */
#include "shell/download_budget.hpp"

namespace ivro::shell {

DownloadVerdict DownloadBudget::verdict(UserActivation::Clock::time_point now) {
  if (action_.take(now) || allowed_ == true) return DownloadVerdict::start;
  if (automatic_left_ > 0) {
    --automatic_left_;
    return DownloadVerdict::start;
  }
  return allowed_ == false ? DownloadVerdict::refuse : DownloadVerdict::ask;
}

}  // namespace ivro::shell
