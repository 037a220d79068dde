#include "shell/gtk/downloads.hpp"

#include <cstdint>
#include <exception>
#include <expected>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/downloads/download_files.hpp"
#include "core/downloads/download_name.hpp"
#include "shell/gtk/callback_cast.hpp"
#include "shell/gtk/gobject_ptr.hpp"

namespace ivro::shell::gtk {
namespace {

// How long quitting waits for the engine to confirm that it stopped writing.
constexpr guint cancel_answer_seconds = 3;

void report(std::string_view name, std::string_view message) {
  std::cerr << "descarga «" << name << "»: " << message << '\n';
}

std::optional<std::filesystem::path> path_of_uri(const char* uri) {
  GCharPtr path(uri == nullptr ? nullptr : g_filename_from_uri(uri, nullptr, nullptr));
  if (!path) return std::nullopt;
  return std::filesystem::path(path.get());
}

}  // namespace

// One download, from the engine's first word about it until it has ended.
class Downloads::Transfer {
 public:
  Transfer(Downloads& owner, WebKitDownload* download)
      : owner_(owner),
        download_(static_cast<WebKitDownload*>(g_object_ref(download))),
        name_(name_from_address(download)) {
    decide_connection_.emplace(download, "decide-destination", as_callback(&on_decide_destination), this);
    created_connection_.emplace(download, "created-destination", as_callback(&on_created_destination), this);
    data_connection_.emplace(download, "received-data", as_callback(&on_received_data), this);
    failed_connection_.emplace(download, "failed", as_callback(&on_failed), this);
    finished_connection_.emplace(download, "finished", as_callback(&on_finished), this);
  }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  Transfer(Transfer&&) = delete;
  Transfer& operator=(Transfer&&) = delete;

  ~Transfer() {
    disconnect();
    if (!ended_) webkit_download_cancel(download_.get());
  }

  // The engine answers with "failed" and "finished", after it has let go of the file.
  void cancel() { webkit_download_cancel(download_.get()); }

 private:
  // Until the server suggests a name, the download goes by the one its address gives it.
  static std::string name_from_address(WebKitDownload* download) {
    const char* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
    GUri* parsed = uri == nullptr ? nullptr : g_uri_parse(uri, G_URI_FLAGS_ENCODED, nullptr);
    if (parsed == nullptr) return std::string(fallback_download_name);
    std::string name = download_name_from_path(g_uri_get_path(parsed));
    g_uri_unref(parsed);
    return name;
  }

  void disconnect() noexcept {
    decide_connection_.reset();
    created_connection_.reset();
    data_connection_.reset();
    failed_connection_.reset();
    finished_connection_.reset();
  }

  WindowDownloads* window() const { return owner_.find_window_(webkit_download_get_web_view(download_.get())); }
  DownloadBar* bar() const {
    WindowDownloads* shown = window();
    return shown == nullptr ? nullptr : &shown->bar();
  }

  [[nodiscard]] std::filesystem::path staged_file() const { return staging_->path() / name_; }

  // Asks the window whether the download may start; the engine waits for the destination.
  void decide_destination(const char* suggested) {
    if (suggested != nullptr && *suggested != '\0') name_ = plain_download_name(suggested);
    WindowDownloads* shown = window();
    if (shown == nullptr) {
      begin();
      return;
    }
    // Held here, and let go when the transfer ends: an answer that comes later finds nothing.
    permission_ = std::make_shared<WindowDownloads::Decided>([this](bool start) {
      if (start) {
        begin();
      } else {
        blocked_ = true;
        webkit_download_cancel(download_.get());
      }
    });
    shown->permit(permission_);
  }

  // Sends the engine into a staging folder of its own; the final name is chosen at the end.
  void begin() {
    auto folder = prepare_download_folder();
    auto staging = folder ? create_staging_folder(*folder) : std::unexpected(folder.error());
    if (!staging) {
      report(name_, staging.error());
      failure_ = DownloadFailure{.kind = DownloadFailure::Kind::not_saved};
      webkit_download_cancel(download_.get());
      return;
    }
    folder_ = std::move(*folder);
    staging_.emplace(std::move(*staging));
    webkit_download_set_allow_overwrite(download_.get(), FALSE);
    webkit_download_set_destination(download_.get(), staged_file().c_str());
    if (DownloadBar* shown = bar()) bar_id_ = shown->show_running(name_, folder_);
  }

  // The engine writes nowhere but where it was sent; anything else is stopped at once.
  void destination_created(const char* destination) {
    if (staging_ && path_of_uri(destination) == staged_file()) return;
    report(name_, std::string("el motor escribe fuera de la carpeta de descargas: ") +
                      (destination == nullptr ? "" : destination));
    failure_ = DownloadFailure{.kind = DownloadFailure::Kind::not_saved};
    webkit_download_cancel(download_.get());
  }

  void failed(const GError* error) {
    if (!failure_) failure_ = failure_of_transfer();
    if (!blocked_) report(name_, error != nullptr ? error->message : "error desconocido");
  }

  // Why a transfer that the engine ended with an error brought no file.
  [[nodiscard]] DownloadFailure failure_of_transfer() const {
    if (const guint status = response_status(); status >= SOUP_STATUS_BAD_REQUEST) {
      return {.kind = DownloadFailure::Kind::server_error, .status = static_cast<int>(status)};
    }
    return {.kind = received_ > 0 ? DownloadFailure::Kind::cut_short : DownloadFailure::Kind::no_connection};
  }

  [[nodiscard]] guint response_status() const {
    WebKitURIResponse* response = webkit_download_get_response(download_.get());
    return response == nullptr ? 0 : webkit_uri_response_get_status_code(response);
  }

  // Puts the complete file under a free name in the download folder.
  void finish() {
    ended_ = true;
    // An error page the server sent in place of the file is not the file.
    if (!failure_ && response_status() >= SOUP_STATUS_BAD_REQUEST) failure_ = failure_of_transfer();
    std::expected<std::string, std::string> saved = std::unexpected(std::string("la descarga no terminó"));
    if (!failure_ && staging_) {
      saved = save();
      if (!saved) {
        report(name_, saved.error());
        const std::optional<std::uint64_t> announced = announced_length();
        const bool short_of_it = announced && received_ < *announced;
        failure_ =
            DownloadFailure{.kind = short_of_it ? DownloadFailure::Kind::cut_short : DownloadFailure::Kind::not_saved};
      }
    }
    staging_.reset();
    DownloadBar* shown = bar();
    // A download the user did not let start is none of hers to hear about.
    if (shown == nullptr || blocked_) return;
    if (saved) {
      shown->show_saved(bar_id_, *saved, folder_);
    } else {
      shown->show_failed(bar_id_, name_, failure_.value_or(DownloadFailure{}));
    }
  }

  [[nodiscard]] std::expected<std::string, std::string> save() const {
    return save_finished_download(staged_file(), folder_, name_, announced_length(), received_);
  }

  // The body length the server announced, when it counts the bytes saved: not for a body the
  // engine decodes (its length is that of the encoded form).
  [[nodiscard]] std::optional<std::uint64_t> announced_length() const {
    WebKitURIResponse* response = webkit_download_get_response(download_.get());
    if (response == nullptr) return std::nullopt;
    const guint64 length = webkit_uri_response_get_content_length(response);
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    if (length == 0 || headers == nullptr || soup_message_headers_get_one(headers, "Content-Encoding") != nullptr) {
      return std::nullopt;
    }
    return length;
  }

  static gboolean on_decide_destination(WebKitDownload* /*download*/, gchar* suggested, gpointer self) noexcept {
    auto* transfer = static_cast<Transfer*>(self);
    try {
      transfer->decide_destination(suggested);
    } catch (const std::exception& error) {
      report(transfer->name_, error.what());
      webkit_download_cancel(transfer->download_.get());
    }
    // Decided here or later: the engine waits for the destination either way.
    return TRUE;
  }

  static void on_created_destination(WebKitDownload* /*download*/, gchar* destination, gpointer self) noexcept {
    auto* transfer = static_cast<Transfer*>(self);
    try {
      transfer->destination_created(destination);
    } catch (...) {
      webkit_download_cancel(transfer->download_.get());
    }
  }

  static void on_received_data(WebKitDownload* /*download*/, guint64 length, gpointer self) noexcept {
    static_cast<Transfer*>(self)->received_ += length;
  }

  static void on_failed(WebKitDownload* /*download*/, GError* error, gpointer self) noexcept {
    try {
      static_cast<Transfer*>(self)->failed(error);
    } catch (...) {
    }
  }

  static void on_finished(WebKitDownload* download, gpointer self) noexcept {
    // The transfer goes below, with its reference; the engine's emission still needs the object.
    const GObjectPtr<WebKitDownload> keep(static_cast<WebKitDownload*>(g_object_ref(download)));
    auto* transfer = static_cast<Transfer*>(self);
    try {
      transfer->finish();
    } catch (...) {
    }
    transfer->owner_.ended(transfer);
  }

  Downloads& owner_;
  GObjectPtr<WebKitDownload> download_;
  std::string name_;
  std::filesystem::path folder_;
  std::optional<platform::StagingFolder> staging_;
  std::shared_ptr<WindowDownloads::Decided> permission_;
  std::optional<DownloadBar::Id> bar_id_;
  std::optional<DownloadFailure> failure_;
  std::uint64_t received_ = 0;
  bool blocked_ = false;
  bool ended_ = false;

  // Declared after the download they are connected to, so they are disconnected first.
  std::optional<SignalConnection> decide_connection_;
  std::optional<SignalConnection> created_connection_;
  std::optional<SignalConnection> data_connection_;
  std::optional<SignalConnection> failed_connection_;
  std::optional<SignalConnection> finished_connection_;
};

Downloads::Downloads(WebKitWebContext* context, WindowDownloadsLookup find_window)
    : find_window_(std::move(find_window)) {
  // Only one instance runs, and none of its downloads has started yet: what staging folders
  // are in the download folder were left by a run that was cut short.
  remove_abandoned_downloads();
  started_connection_.emplace(context, "download-started", as_callback(&on_started), this);
}

Downloads::~Downloads() {
  if (cancel_deadline_ != 0) g_source_remove(cancel_deadline_);
  started_connection_.reset();
  transfers_.clear();
}

void Downloads::cancel_all(std::function<void()> done) {
  cancelling_ = true;
  done_ = std::move(done);
  if (transfers_.empty()) {
    call_done();
    return;
  }
  if (cancel_deadline_ == 0) cancel_deadline_ = g_timeout_add_seconds(cancel_answer_seconds, on_cancel_deadline, this);
  // The engine may answer a cancel before it returns, which ends the transfer there and then.
  std::vector<Transfer*> running;
  for (auto& [key, transfer] : transfers_) running.push_back(transfer.get());
  for (Transfer* transfer : running) {
    if (transfers_.contains(transfer)) transfer->cancel();
  }
}

void Downloads::call_done() {
  if (cancel_deadline_ != 0) {
    g_source_remove(cancel_deadline_);
    cancel_deadline_ = 0;
  }
  if (auto done = std::exchange(done_, nullptr)) done();
}

gboolean Downloads::on_cancel_deadline(gpointer self) noexcept {
  auto* downloads = static_cast<Downloads*>(self);
  downloads->cancel_deadline_ = 0;
  try {
    downloads->call_done();
  } catch (...) {
  }
  return G_SOURCE_REMOVE;
}

void Downloads::on_started(WebKitWebContext* /*context*/, WebKitDownload* download, gpointer self) noexcept {
  auto* downloads = static_cast<Downloads*>(self);
  if (downloads->cancelling_) {
    webkit_download_cancel(download);
    return;
  }
  try {
    auto transfer = std::make_unique<Transfer>(*downloads, download);
    const Transfer* key = transfer.get();
    downloads->transfers_.emplace(key, std::move(transfer));
  } catch (...) {
    // Without a transfer to watch it, nothing would decide where the file goes.
    webkit_download_cancel(download);
  }
}

void Downloads::ended(const Transfer* transfer) {
  transfers_.erase(transfer);
  if (transfers_.empty() && done_) call_done();
}

}  // namespace ivro::shell::gtk
