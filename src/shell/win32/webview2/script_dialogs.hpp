#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "com_ptr.hpp"
#include "shell/dialog_run.hpp"
#include "shell/win32/web_view.hpp"

namespace ivro::webview2 {

// The server page's alert, confirm, prompt and leave-page question, put to the user in the
// window's own dialogs (WebViewEvents::show_page_dialog) in place of the engine's, which are
// English, titled by the engine and modal to the whole window. The page waits for its answer
// through the engine's deferral; a page that opens dialogs in a loop is offered to be stopped
// (shell::DialogRun). A dialog open when the page changes, the controller ends or this ends is
// answered as cancelled: the page's script goes on.
class ScriptDialogs {
 public:
  // Runs a call after the engine's handler has returned, unless the controller ends first.
  using Defer = std::function<void(std::function<void()>)>;
  // What the window's navigation guard must know of the leave-page question, so that it never
  // overrules the user's answer.
  struct LeaveListener {
    std::function<void()> asked;
    std::function<void(bool leave)> answered;
  };

  ScriptDialogs(shell::win32::WebViewEvents& events, Defer defer, LeaveListener listener);
  ScriptDialogs(const ScriptDialogs&) = delete;
  ScriptDialogs& operator=(const ScriptDialogs&) = delete;
  ~ScriptDialogs();

  // The engine's ScriptDialogOpening.
  HRESULT opening(ICoreWebView2ScriptDialogOpeningEventArgs* args);
  // A key of the user's reached the page: the next dialog starts a new row.
  void user_acted() { run_.user_acted(); }
  // The window starts showing another page; an open dialog is answered as cancelled.
  void page_changed();
  // The controller ends: an open dialog is answered as cancelled.
  void dismiss();

 private:
  struct Open {
    ComPtr<ICoreWebView2ScriptDialogOpeningEventArgs> args;
    ComPtr<ICoreWebView2Deferral> deferral;
    shell::win32::PageDialog dialog;
    std::unique_ptr<shell::win32::PageDialogBox> box;
  };

  void show();
  // Gives the page its answer and closes the dialog; tells the listener when `tell` (the user's
  // own answer: a question cut short by a new page or an ended controller decides nothing).
  void settle(const shell::win32::PageDialogAnswer& answer, bool tell);

  shell::win32::WebViewEvents& events_;
  Defer defer_;
  LeaveListener listener_;
  shell::DialogRun run_;
  // One at a time, from the engine's event until the answer.
  std::optional<Open> open_;
};

}  // namespace ivro::webview2
