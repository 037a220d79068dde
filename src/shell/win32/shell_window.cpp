/*
 * Runs one top-level window with its menu bar, download bar and web view, and links them to the
 * host, which knows the window by its label. `create` builds the menu, the window, the download
 * bar and the view in that order, and `open` shows the window and loads the page. Window messages
 * arrive in `handle_message` while `create` is still running, so the handlers check for parts not
 * made yet. Closing asks the page first; if it agrees the window is destroyed, and WM_NCDESTROY
 * tells the host, which ends the object.
 */
#include "shell/win32/shell_window.hpp"

#include <commctrl.h>

#include <algorithm>
#include <utility>
#include <variant>

#include "platform/wide_text.hpp"
#include "shell/app_origin.hpp"
#include "shell/win32/owned_window_procedure.hpp"
#include "shell/win32/page_dialog_box.hpp"

namespace ivro::shell::win32 {
namespace {

constexpr const wchar_t* window_class = L"IvroWindow";
// The built-in page's failure page, which stands in for a server page that did not load.
constexpr std::string_view failure_page_key = "/failure.html";

// A fixed-size window loses its sizing border and maximize box but keeps its caption, system menu
// and minimize box.
DWORD style_for(bool resizable) {
  return resizable ? WS_OVERLAPPEDWINDOW : (WS_OVERLAPPEDWINDOW & ~(WS_THICKFRAME | WS_MAXIMIZEBOX));
}

// A question of a page's, put with the window as its owner: whether the user chose `allow`.
// Refusing is what a stray Enter does.
bool ask_allow_or_refuse(HWND owner, std::string_view question, const wchar_t* allow, const wchar_t* refuse) {
  // The dialog's description only points at this text, so it must live until the dialog has
  // returned.
  const std::wstring text = platform::wide_from_utf8(question);
  const TASKDIALOG_BUTTON buttons[] = {{IDYES, allow}, {IDNO, refuse}};
  TASKDIALOGCONFIG dialog{};
  dialog.cbSize = sizeof(dialog);
  dialog.hwndParent = owner;
  dialog.pszWindowTitle = L"Permiso solicitado";
  dialog.pszContent = text.c_str();
  dialog.pButtons = buttons;
  dialog.cButtons = 2;
  dialog.nDefaultButton = IDNO;
  // Starts as a refusal, and a dialog that could not be shown counts as one too: only a successful
  // call that ended with IDYES allows.
  int chosen = IDNO;
  return SUCCEEDED(TaskDialogIndirect(&dialog, &chosen, nullptr, nullptr)) && chosen == IDYES;
}

}  // namespace

std::expected<void, std::string> ShellWindow::register_class(HICON icon) {
  WNDCLASSEXW description{};
  description.cbSize = sizeof(description);
  description.style = CS_HREDRAW | CS_VREDRAW;
  description.lpfnWndProc = procedure;
  description.hInstance = GetModuleHandleW(nullptr);
  description.hIcon = icon;
  description.hIconSm = icon;
  description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // The system wants a colour index plus one here, so that index 0 is not taken for no brush.
  description.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  description.lpszClassName = window_class;
  // A class that is already registered is no failure, so a repeated call succeeds.
  if (RegisterClassExW(&description) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return std::unexpected("the window class could not be registered");
  }
  return {};
}

// The host and the asset table are kept as references and must outlive the window. `server_` reads
// `app_page_`, which is declared before it and so is already set; it stays empty for an app page.
ShellWindow::ShellWindow(WindowHost& host, const assets::AssetTable& assets, const WindowOptions& options)
    : host_(host),
      assets_(assets),
      label_(options.label),
      content_(options.content),
      app_page_(std::holds_alternative<AppPage>(options.content)),
      server_(app_page_ ? std::string() : std::get<ExternalPage>(options.content).url),
      min_inner_size_(options.min_inner_size) {}

// Any failure returns early, and the destructor then takes down the window and whatever was
// attached to it. The menu comes first because the window's frame and creation need it.
std::expected<std::unique_ptr<ShellWindow>, std::string> ShellWindow::create(WindowHost& host, WebViewEngine& engine,
                                                                             const assets::AssetTable& assets,
                                                                             const WindowOptions& options,
                                                                             const MenuBar* menu) {
  std::unique_ptr<ShellWindow> self(new ShellWindow(host, assets, options));
  std::optional<WindowMenu> built;
  if (menu != nullptr) {
    auto made = build_window_menu(*menu);
    if (!made) return std::unexpected(made.error());
    built = std::move(*made);
    self->menu_model_ = *menu;
  }

  const DWORD style = style_for(options.resizable);
  RECT frame{0, 0, options.inner_size.width, options.inner_size.height};
  // Grows the wanted inner size by borders, caption and, if there is one, the menu bar. The
  // rectangle's left and top turn negative, hence the subtractions.
  AdjustWindowRectEx(&frame, style, built.has_value(), 0);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  int x = CW_USEDEFAULT;
  int y = CW_USEDEFAULT;
  if (options.centered) {
    // The whole frame in the middle of the primary monitor's work area.
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // In a work area from 0 to 1920, a frame 1000 wide starts at 460.
    x = work.left + (work.right - work.left - width) / 2;
    y = work.top + (work.bottom - work.top - height) / 2;
  }
  const std::wstring title = platform::wide_from_utf8(options.title);
  // The object travels as the creation parameter, so WM_NCCREATE sets `window_` before this call
  // returns. Messages sent meanwhile already reach `handle_message`, with neither download bar nor
  // web view there.
  HWND window = CreateWindowExW(0, window_class, title.c_str(), style, x, y, width, height, nullptr,
                                built ? built->bar.get() : nullptr, GetModuleHandleW(nullptr), self.get());
  if (window == nullptr) return std::unexpected("the window could not be created");
  if (built) {
    (void)built->bar.release();  // the window's now
    self->shortcuts_ = std::move(built->shortcuts);
  }

  // Made before the web view, because `web_view_area` reads the bar's height without a check. The
  // raw pointer stays good when the unique_ptr is handed to the caller, since the object itself
  // does not move.
  auto bar = DownloadBar::create(window, [raw = self.get()] { raw->lay_out(); });
  if (!bar) return std::unexpected(bar.error());
  self->download_bar_ = std::move(*bar);
  auto view = engine.create(window, {.label = self->label_, .page_window = self->app_page_}, *self);
  if (!view) return std::unexpected(view.error());
  self->web_view_ = std::move(*view);
  self->web_view_->fit_to(window);
  return self;
}

ShellWindow::~ShellWindow() {
  // The view goes first, while its window and the object it reports to are still whole.
  web_view_.reset();
  // Destroying the window reports it gone, and the shell forgets this object then; here the
  // shell is forgetting it already, so the window is told it has no owner any more.
  if (window_ != nullptr) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

void ShellWindow::open() {
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
  if (const auto* page = std::get_if<AppPage>(&content_)) {
    web_view_->navigate(app_page_address(page->path));
  } else {
    web_view_->navigate(server_);
  }
}

void ShellWindow::present() {
  // Only a minimized window is restored; the same call would shrink a maximized one to its normal
  // size.
  if (IsIconic(window_) != 0) ShowWindow(window_, SW_RESTORE);
  SetForegroundWindow(window_);
  SetFocus(window_);
}

// Posted, so the caller returns at once and the close takes the same way through WM_CLOSE as the
// close button.
void ShellWindow::request_close() { PostMessageW(window_, WM_CLOSE, 0, 0); }

// Without a web view there is nobody to ask, and `answer` is called before this returns.
void ShellWindow::ask_page_to_close(std::function<void(bool close)> answer) {
  if (!web_view_) {
    answer(true);
    return;
  }
  web_view_->ask_to_close(std::move(answer));
}

void ShellWindow::run_script(std::string_view script, const ScriptNavigation& navigation) {
  // Set before the script runs, so `server_address` already gives the new server when the page
  // starts to load. An app page's window keeps its empty address.
  if (const auto* address = std::get_if<LoadAddress>(&navigation); address != nullptr && !app_page_) {
    server_ = address->url;
  }
  web_view_->run_program_script(script, navigation);
}

void ShellWindow::run_edit_command(StandardAction action) {
  // An action without a script, such as quit, does nothing here.
  if (auto script = edit_script(action)) web_view_->run_program_script(*script, std::monostate{});
}

WindowState ShellWindow::state() const {
  const int length = GetWindowTextLengthW(window_);
  // One character more than the length, for the closing null; the title is then cut to what was
  // copied.
  std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
  title.resize(static_cast<std::size_t>(GetWindowTextW(window_, title.data(), length + 1)));
  RECT client{};
  GetClientRect(window_, &client);
  return {.title = platform::utf8_from_wide(title),
          .inner_size = {client.right - client.left, client.bottom - client.top},
          .maximized = IsZoomed(window_) != 0};
}

void ShellWindow::toggle_maximize() { ShowWindow(window_, IsZoomed(window_) != 0 ? SW_RESTORE : SW_MAXIMIZE); }

// The new menu is built before the window is touched, so a model that cannot be built leaves the
// old bar, shortcuts and model in place.
std::expected<void, std::string> ShellWindow::set_menu(const MenuBar& menu) {
  auto built = build_window_menu(menu);
  if (!built) return std::unexpected(built.error());
  // Read before SetMenu, which may already change the client area.
  RECT client{};
  GetClientRect(window_, &client);
  const HMENU old = GetMenu(window_);
  if (SetMenu(window_, built->bar.get()) == 0) return std::unexpected("the menu bar could not be set");
  (void)built->bar.release();
  // SetMenu only detaches the old bar, and a detached menu is no longer destroyed with the window.
  if (old != nullptr) DestroyMenu(old);
  shortcuts_ = std::move(built->shortcuts);
  // Changes together with the bar, since command numbers are looked up in this model.
  menu_model_ = menu;
  // The bar takes room from the inner size, which stays what it was.
  const SIZE frame = frame_for({client.right - client.left, client.bottom - client.top});
  SetWindowPos(window_, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return {};
}

// Uses the window's present styles and menu, so `set_menu` calls it after the new bar is on. With
// borders of 8 pixels, an inner width of 800 runs from -8 to 808 and gives 816.
SIZE ShellWindow::frame_for(Size inner) const {
  RECT frame{0, 0, inner.width, inner.height};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), GetMenu(window_) != nullptr,
                     static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)));
  return {frame.right - frame.left, frame.bottom - frame.top};
}

LRESULT CALLBACK ShellWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  return owned_window_procedure(&ShellWindow::window_, &ShellWindow::handle_message, window, message, wparam, lparam);
}

// A case that breaks goes on to the system's default handling; one that returns has dealt with the
// message.
LRESULT ShellWindow::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      // Zero for menu items and shortcuts alike, while a control would send its handle. The low
      // word is the command's number in both cases.
      if (lparam == 0) {
        if (const MenuItem* item = menu_item_for_command(menu_model_, LOWORD(wparam))) {
          // A copy: the handler may close this window or replace its menu.
          const MenuItem chosen = *item;
          host_.menu_activated(label_, chosen);
        }
        return 0;
      }
      break;
    case WM_CLOSE:
      // The close button, Alt+F4 and the program's own close ask the page first.
      if (!web_view_) break;
      // While the page is being asked, further closes are swallowed, so it is asked once at a
      // time. Without a web view the default handling destroys the window directly.
      if (!std::exchange(close_asked_, true)) {
        ask_page_to_close([this](bool close) {
          // Reset before DestroyWindow, which sends WM_NCDESTROY before it returns and so may end
          // this object. After a refusal the next close asks again.
          close_asked_ = false;
          if (close) DestroyWindow(window_);
        });
      }
      return 0;
    case WM_SIZE:
      // WM_SIZE also comes during creation, before there is a bar, and `lay_out` uses the bar
      // unchecked.
      if (download_bar_) lay_out();
      return 0;
    case WM_MOVE:
      if (web_view_) web_view_->window_moved();
      break;
    case WM_ACTIVATE:
      if (web_view_ && LOWORD(wparam) != WA_INACTIVE) web_view_->window_activated();
      break;
    case WM_GETMINMAXINFO: {
      if (window_ == nullptr || (min_inner_size_.width <= 0 && min_inner_size_.height <= 0)) break;
      // The limit is for the whole window, so the inner minimum is turned into a frame. If only a
      // width is set, say 400 by 0, the height limit is just the caption, the borders and the menu
      // bar.
      const SIZE frame = frame_for(min_inner_size_);
      auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
      limits->ptMinTrackSize = {frame.cx, frame.cy};
      return 0;
    }
    case WM_NCDESTROY: {
      // From here on messages get the default handling, and the null `window_` keeps the
      // destructor from destroying the window a second time.
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      window_ = nullptr;
      // A copy, because the object's own label goes away during the call below.
      const std::string label = label_;
      // The host forgets this window now, which ends this object: nothing of it is used after.
      host_.window_destroyed(label);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

std::string ShellWindow::page_message(OriginClass origin, std::string_view message) {
  return host_.page_message(label_, origin, message);
}

assets::AssetResponse ShellWindow::app_request(std::string_view path) { return assets_.resolve(path); }

std::string ShellWindow::server_address() { return server_; }

// Empty when the asset table has no failure page or no document could be made from it.
std::string ShellWindow::failure_page(const LoadFailure& failure) {
  const auto page = assets_.lookup(failure_page_key);
  if (!page) return {};
  auto document =
      failure_document(std::string_view(reinterpret_cast<const char*>(page->data()), page->size()), failure);
  return document ? std::move(*document) : std::string();
}

void ShellWindow::hand_to_desktop(std::string_view uri) { host_.hand_to_desktop(label_, uri); }

void ShellWindow::reload_keys_pressed() { host_.reload_keys_pressed(label_); }

// Returns only when the user has answered, as does `ask_downloads`; the two differ in the label of
// the refusing button.
bool ShellWindow::ask_permission(std::string_view question) {
  return ask_allow_or_refuse(window_, question, L"Permitir", L"Denegar");
}

bool ShellWindow::ask_downloads(std::string_view question) {
  return ask_allow_or_refuse(window_, question, L"Permitir", L"Bloquear");
}

void ShellWindow::download_changed(std::uint64_t download, const DownloadReport& report,
                                   const std::filesystem::path& folder) {
  download_bar_->update(download, report, folder);
}

RECT ShellWindow::web_view_area() {
  RECT client{};
  GetClientRect(window_, &client);
  // The bar takes its height off the bottom. The max keeps the area from turning inside out: a
  // client area 30 high with a bar of 40 gives a height of 0, not -10.
  client.bottom = std::max(client.top, client.bottom - download_bar_->height());
  return client;
}

void ShellWindow::lay_out() {
  RECT client{};
  GetClientRect(window_, &client);
  download_bar_->place(client);
  // The view may be missing, since the bar is made before it and can ask for a new layout through
  // its callback.
  if (web_view_) web_view_->fit_to(window_);
}

std::expected<std::unique_ptr<PageDialogBox>, std::string> ShellWindow::show_page_dialog(
    const PageDialog& dialog, std::function<void(const PageDialogAnswer&)> answered) {
  return open_page_dialog_box(window_, dialog, std::move(answered));
}

// The command is posted, not sent, because the menu runs its own loop until it is left, and the
// caller would have to wait for that.
void ShellWindow::menu_key_pressed() {
  // As if F10 had reached the window itself: the menu bar's first menu is selected.
  if (GetMenu(window_) != nullptr) PostMessageW(window_, WM_SYSCOMMAND, SC_KEYMENU, 0);
}

}  // namespace ivro::shell::win32
