#include "script_dialogs.hpp"

#include <utility>

#include "co_task_text.hpp"
#include "platform/wide_text.hpp"
#include "shell/dialog_title.hpp"

namespace ivro::webview2 {
namespace {

using shell::win32::PageDialog;
using shell::win32::PageDialogAnswer;

PageDialog::Kind kind_of(COREWEBVIEW2_SCRIPT_DIALOG_KIND kind) {
  switch (kind) {
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM:
      return PageDialog::Kind::confirm;
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT:
      return PageDialog::Kind::prompt;
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD:
      return PageDialog::Kind::leave_page;
    default:
      return PageDialog::Kind::alert;
  }
}

}  // namespace

ScriptDialogs::ScriptDialogs(shell::win32::WebViewEvents& events, Defer defer, LeaveListener listener)
    : events_(events), defer_(std::move(defer)), listener_(std::move(listener)) {}

ScriptDialogs::~ScriptDialogs() { settle({}, false); }

HRESULT ScriptDialogs::opening(ICoreWebView2ScriptDialogOpeningEventArgs* args) {
  COREWEBVIEW2_SCRIPT_DIALOG_KIND engine_kind = COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT;
  (void)args->get_Kind(&engine_kind);
  const PageDialog::Kind kind = kind_of(engine_kind);
  // Left without Accept, the engine takes a dialog as cancelled: a leave-page question as
  // "stay". A page's script waits for its dialog, so a second one comes from elsewhere (a frame).
  if (open_) return S_OK;
  bool offer_stop = false;
  if (kind != PageDialog::Kind::leave_page) {
    const shell::DialogTurn turn = run_.next();
    if (turn == shell::DialogTurn::suppress) return S_OK;
    offer_stop = turn == shell::DialogTurn::show_with_stop;
  }
  ComPtr<ICoreWebView2Deferral> deferral;
  if (FAILED(args->GetDeferral(deferral.put())) || !deferral) return S_OK;
  // The engine's own address for the page that speaks, which the page cannot choose.
  const std::string uri = text_of([args](LPWSTR* out) { return args->get_Uri(out); });
  open_ = Open{.args = ComPtr<ICoreWebView2ScriptDialogOpeningEventArgs>(args),
               .deferral = std::move(deferral),
               .dialog = {.kind = kind,
                          .title = shell::speaker_title(uri),
                          .message = text_of([args](LPWSTR* out) { return args->get_Message(out); }),
                          .default_text = kind == PageDialog::Kind::prompt
                                              ? text_of([args](LPWSTR* out) { return args->get_DefaultText(out); })
                                              : std::string(),
                          .offer_stop = offer_stop},
               .box = nullptr};
  if (kind == PageDialog::Kind::leave_page && listener_.asked) listener_.asked();
  // Nothing that makes windows runs inside the engine's handler.
  defer_([this] { show(); });
  return S_OK;
}

void ScriptDialogs::show() {
  if (!open_ || open_->box) return;
  auto box = events_.show_page_dialog(open_->dialog, [this](const PageDialogAnswer& answer) { settle(answer, true); });
  if (!box) {
    settle({}, true);
    return;
  }
  open_->box = std::move(*box);
}

void ScriptDialogs::page_changed() {
  settle({}, false);
  run_.page_changed();
}

void ScriptDialogs::dismiss() { settle({}, false); }

void ScriptDialogs::settle(const PageDialogAnswer& answer, bool tell) {
  if (!open_) return;
  Open open = std::move(*open_);
  open_.reset();
  if (answer.stop) run_.stop();
  if (answer.accepted) {
    if (open.dialog.kind == PageDialog::Kind::prompt) {
      (void)open.args->put_ResultText(platform::wide_from_utf8(answer.text).c_str());
    }
    (void)open.args->Accept();
  }
  (void)open.deferral->Complete();
  if (tell && open.dialog.kind == PageDialog::Kind::leave_page && listener_.answered) {
    listener_.answered(answer.accepted);
  }
  // The box ends last, with `open`: this may run inside its own answer.
}

}  // namespace ivro::webview2
