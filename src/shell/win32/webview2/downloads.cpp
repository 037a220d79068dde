#include "downloads.hpp"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "co_task_text.hpp"
#include "core/downloads/download_files.hpp"
#include "core/downloads/download_length.hpp"
#include "core/downloads/download_name.hpp"
#include "core/url/url.hpp"
#include "download_interruption.hpp"
#include "event_registration.hpp"
#include "platform/utf8_path.hpp"

namespace ivro::webview2 {
namespace {

// How long quitting waits for the engine to confirm that it stopped writing.
constexpr DWORD cancel_answer_ms = 3000;

void report(std::string_view name, std::string_view message) {
  std::cerr << "descarga «" << name << "»: " << message << '\n';
}

shell::DownloadReport failed(std::string name, shell::DownloadFailure::Kind kind) {
  return {.name = std::move(name), .state = shell::DownloadReport::State::failed, .failure = {.kind = kind}};
}

// The engine proposes a path in its own download folder, named after what the server suggested;
// only the name counts. Without one, the address's last segment gives it.
std::string download_name(ICoreWebView2DownloadStartingEventArgs* args, ICoreWebView2DownloadOperation* operation) {
  std::string name = plain_download_name(text_of([args](LPWSTR* out) { return args->get_ResultFilePath(out); }));
  if (name != fallback_download_name) return name;
  const auto address = url::parse(text_of([operation](LPWSTR* out) { return operation->get_Uri(out); }));
  return address ? download_name_from_path(address->pathname()) : name;
}

}  // namespace

// One download, from the engine's start of it until it has ended.
class Downloads::Transfer {
 public:
  Transfer(Downloads& owner, ComPtr<ICoreWebView2DownloadOperation> operation, DownloadListener listener,
           std::string name, std::filesystem::path folder, platform::StagingFolder staging)
      : owner_(owner),
        operation_(std::move(operation)),
        listener_(std::move(listener)),
        name_(std::move(name)),
        folder_(std::move(folder)),
        staging_(std::move(staging)) {
    state_ = subscribe(operation_, &ICoreWebView2DownloadOperation::add_StateChanged,
                       &ICoreWebView2DownloadOperation::remove_StateChanged,
                       [this](ICoreWebView2DownloadOperation*, IUnknown*) {
                         state_changed();
                         return S_OK;
                       });
    listener_(shell::DownloadReport{.name = name_, .state = shell::DownloadReport::State::running, .failure = {}},
              folder_);
  }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  ~Transfer() {
    state_ = {};
    if (!ended_) (void)operation_->Cancel();
  }

  // The engine answers with the interrupted state once it has let go of the file.
  void cancel() { (void)operation_->Cancel(); }

 private:
  void state_changed() {
    COREWEBVIEW2_DOWNLOAD_STATE state = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
    if (FAILED(operation_->get_State(&state)) || state == COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS) return;
    shell::DownloadReport outcome;
    if (state == COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED) {
      outcome = finish();
    } else {
      COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason = COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE;
      (void)operation_->get_InterruptReason(&reason);
      outcome = {.name = name_, .state = shell::DownloadReport::State::failed, .failure = download_failure_for(reason)};
    }
    ended_ = true;
    // Whatever did not reach the download folder goes with the staging folder.
    staging_.reset();
    listener_(outcome, folder_);
    owner_.ended(this);  // which ends this object
  }

  // Puts the complete file under a free name in the download folder.
  shell::DownloadReport finish() {
    const std::filesystem::path file =
        platform::path_from_utf8(text_of([this](LPWSTR* out) { return operation_->get_ResultFilePath(out); }));
    // The engine writes nowhere but where it was sent.
    if (!staging_ || file.parent_path() != staging_->path()) {
      report(name_, "el motor escribió fuera de la carpeta de descargas: " + platform::utf8_from_path(file));
      return failed(name_, shell::DownloadFailure::Kind::not_saved);
    }
    INT64 total = -1;
    INT64 received = 0;
    (void)operation_->get_TotalBytesToReceive(&total);
    (void)operation_->get_BytesReceived(&received);
    const DownloadLengths lengths{
        .announced = total > 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(total)) : std::nullopt,
        .received = static_cast<std::uint64_t>(std::max<INT64>(received, 0)),
        .stored = stored_length(file)};
    if (auto complete = check_download_complete(lengths); !complete) {
      report(name_, complete.error());
      return failed(name_, shell::DownloadFailure::Kind::cut_short);
    }
    auto saved = move_to_free_name(file, folder_, name_);
    if (!saved) {
      report(name_, saved.error());
      return failed(name_, shell::DownloadFailure::Kind::not_saved);
    }
    return {.name = std::move(*saved), .state = shell::DownloadReport::State::saved, .failure = {}};
  }

  Downloads& owner_;
  ComPtr<ICoreWebView2DownloadOperation> operation_;
  DownloadListener listener_;
  std::string name_;
  std::filesystem::path folder_;
  std::optional<platform::StagingFolder> staging_;
  bool ended_ = false;
  // Declared after what its handler uses, so it is removed first.
  EventRegistration state_;
};

Downloads::Downloads(DownloadFolderSource folder) : folder_(std::move(folder)) {}

Downloads::~Downloads() { transfers_.clear(); }

void Downloads::save(ICoreWebView2DownloadStartingEventArgs* args, DownloadListener listener) {
  ComPtr<ICoreWebView2DownloadOperation> operation;
  if (cancelling_ || FAILED(args->get_DownloadOperation(operation.put())) || !operation) {
    (void)args->put_Cancel(TRUE);
    return;
  }
  std::string name = download_name(args, operation.get());
  auto folder = folder_();
  if (folder && !swept_) {
    // Only one instance runs, and none of its downloads has started yet: what staging folders
    // are in the download folder were left by a run that was cut short.
    platform::remove_abandoned_staging_folders(*folder);
    swept_ = true;
  }
  auto staging = folder ? create_staging_folder(*folder) : std::unexpected(folder.error());
  std::filesystem::path file;
  if (staging) file = staging->path() / platform::path_from_utf8(name);
  if (!staging || FAILED(args->put_ResultFilePath(file.c_str()))) {
    report(name, staging ? std::string("el motor no aceptó la carpeta de la descarga") : staging.error());
    (void)args->put_Cancel(TRUE);
    listener(failed(std::move(name), shell::DownloadFailure::Kind::not_saved),
             folder ? *folder : std::filesystem::path());
    return;
  }
  auto transfer = std::make_unique<Transfer>(*this, std::move(operation), std::move(listener), std::move(name),
                                             std::move(*folder), std::move(*staging));
  const Transfer* key = transfer.get();
  transfers_.emplace(key, std::move(transfer));
}

void Downloads::cancel_all() {
  cancelling_ = true;
  // The engine may answer a cancel before it returns, which ends the transfer there and then.
  std::vector<Transfer*> running;
  for (auto& [key, transfer] : transfers_) running.push_back(transfer.get());
  for (Transfer* transfer : running) {
    if (transfers_.contains(transfer)) transfer->cancel();
  }
  const DWORD deadline = GetTickCount() + cancel_answer_ms;
  while (!transfers_.empty()) {
    const auto left = static_cast<LONG>(deadline - GetTickCount());
    if (left <= 0) return;
    (void)MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
      // A quit asked for meanwhile is the loop's, which ended already or ends next.
      if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));
        return;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

void Downloads::ended(const Transfer* transfer) { transfers_.erase(transfer); }

}  // namespace ivro::webview2
