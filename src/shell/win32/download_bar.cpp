/*
 * Runs a child window with a label and two buttons that reports downloads along the bottom of its
 * parent. An update stores the report, rewrites the label and shows the bar; when that changes the
 * room it takes, `resized_` lets the owner ask for the height and place it again. Clicks come back
 * through the window procedure and end in opening the folder or closing the bar. Either side may
 * be destroyed first: the destructor and WM_NCDESTROY both cut the link between window and object.
 */
#include "shell/win32/download_bar.hpp"

#include <algorithm>
#include <iostream>

#include "platform/utf8_path.hpp"
#include "platform/wide_text.hpp"
#include "shell/win32/default_handler.hpp"
#include "shell/win32/owned_window_procedure.hpp"

namespace ivro::shell::win32 {
namespace {

constexpr const wchar_t* bar_class = L"IvroDownloadBar";
constexpr int open_folder_id = 101;
constexpr int close_id = 102;

// Reads the window's own style bit. IsWindowVisible would also ask the parents, and a bar already
// shown in a parent that is still hidden would then count as taking no room.
bool has_visible_style(HWND window) { return (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

// The text the system uses in its own message boxes, for the bar's label and buttons.
HFONT message_font() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  // Null is a usable answer: measuring falls back to a stock font, the controls keep their default
  // one and the destructor has nothing to delete.
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0) == 0) return nullptr;
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

// The old font is selected back before the context is released, so the bar's font is not left in
// use there. The result is at least 1 even if measuring fails, as every size in the layout is a
// multiple of it.
int line_height_of(HWND window, HFONT font) {
  HDC context = GetDC(window);
  const HGDIOBJ old = SelectObject(context, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW metrics{};
  GetTextMetricsW(context, &metrics);
  SelectObject(context, old);
  ReleaseDC(window, context);
  return std::max<int>(metrics.tmHeight, 1);
}

HWND child(HWND parent, const wchar_t* window_class, const wchar_t* text, DWORD style, int id, HFONT font) {
  // Created with no size, since lay_out() gives the controls their places. For a child window the
  // menu argument carries the control's id, which WM_COMMAND later reports.
  HWND made = CreateWindowExW(0, window_class, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  if (made != nullptr && font != nullptr) SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return made;
}

}  // namespace

std::expected<void, std::string> DownloadBar::register_class() {
  WNDCLASSEXW description{};
  description.cbSize = sizeof(description);
  description.lpfnWndProc = procedure;
  description.hInstance = GetModuleHandleW(nullptr);
  description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  description.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  description.lpszClassName = bar_class;
  // The class is shared by the whole process, so the bar of a second window finds it registered
  // already, and that counts as success.
  if (RegisterClassExW(&description) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return std::unexpected("the download bar's window class could not be registered");
  }
  return {};
}

std::expected<std::unique_ptr<DownloadBar>, std::string> DownloadBar::create(HWND parent,
                                                                             std::function<void()> resized) {
  if (auto registered = register_class(); !registered) return std::unexpected(registered.error());
  std::unique_ptr<DownloadBar> self(new DownloadBar(std::move(resized)));
  // `self` travels as the creation parameter for the window procedure. The steps below rely on
  // `bar_` being set by the time this call returns.
  if (CreateWindowExW(0, bar_class, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent, nullptr,
                      GetModuleHandleW(nullptr), self.get()) == nullptr) {
    return std::unexpected("the download bar could not be created");
  }
  self->font_ = message_font();
  self->line_height_ = line_height_of(self->bar_, self->font_);
  // A long name is shortened in the middle on screen; the label's text keeps all of it.
  self->label_ =
      child(self->bar_, L"STATIC", L"", SS_LEFT | SS_CENTERIMAGE | SS_PATHELLIPSIS | SS_NOPREFIX, 0, self->font_);
  self->open_button_ =
      child(self->bar_, L"BUTTON", L"Abrir carpeta", BS_PUSHBUTTON | WS_TABSTOP, open_folder_id, self->font_);
  self->close_button_ = child(self->bar_, L"BUTTON", L"Cerrar", BS_PUSHBUTTON | WS_TABSTOP, close_id, self->font_);
  if (self->label_ == nullptr || self->open_button_ == nullptr || self->close_button_ == nullptr) {
    // Returning drops `self`, whose destructor destroys the bar, the controls made so far and the
    // font.
    return std::unexpected("the download bar could not be created");
  }
  return self;
}

DownloadBar::~DownloadBar() {
  if (bar_ != nullptr) {
    // Cleared first, so that the messages DestroyWindow sends find no pointer to an object that is
    // going away. The font goes last, after the controls that use it.
    SetWindowLongPtrW(bar_, GWLP_USERDATA, 0);
    DestroyWindow(bar_);
  }
  if (font_ != nullptr) DeleteObject(font_);
}

void DownloadBar::update(std::uint64_t download, const DownloadReport& report, const std::filesystem::path& folder) {
  // A further report on the same download replaces the earlier one in its place, so entries keep
  // the order in which they first appeared.
  auto found = std::ranges::find(shown_, download, &std::pair<std::uint64_t, DownloadReport>::first);
  if (found == shown_.end()) {
    shown_.emplace_back(download, report);
  } else {
    found->second = report;
  }
  // An empty folder means no news: the last one known stays.
  if (!folder.empty()) folder_ = folder;
  std::vector<DownloadReport> reports;
  for (const auto& entry : shown_) reports.push_back(entry.second);
  const std::string text = download_bar_text(reports, platform::utf8_from_path(folder_.filename()));
  SetWindowTextW(label_, platform::wide_from_utf8(text).c_str());
  // Has to come before show(), whose layout leaves room for this button according to its
  // visibility. SW_SHOWNA keeps the focus where the user has it.
  ShowWindow(open_button_, download_bar_offers_folder(reports) && !folder_.empty() ? SW_SHOWNA : SW_HIDE);
  show();
}

// Two lines high: the buttons take a line and a half, centred.
int DownloadBar::height() const { return has_visible_style(bar_) ? line_height_ * 2 : 0; }

void DownloadBar::place(const RECT& client) const {
  // With a client bottom of 600 and a line height of 16, the bar starts at 568 and is 32 high, the
  // same height that height() reports while it is shown.
  SetWindowPos(bar_, nullptr, client.left, client.bottom - line_height_ * 2, client.right - client.left,
               line_height_ * 2, SWP_NOZORDER | SWP_NOACTIVATE);
  lay_out();
}

// Works from the right edge inwards. With a line height of 16 and a width of 600 the gap is 8,
// "Cerrar" starts at 512 and "Abrir carpeta" at 376, and the label runs from 8 to 368. Without the
// folder button the label reaches 504. In a very narrow window its width stops at 0 instead of
// turning negative.
void DownloadBar::lay_out() const {
  RECT area{};
  GetClientRect(bar_, &area);
  const int gap = line_height_ / 2;
  const int button_height = line_height_ * 3 / 2;
  const int top = (area.bottom - button_height) / 2;
  const int close_width = line_height_ * 5;
  const int open_width = line_height_ * 8;
  int right = area.right - gap - close_width;
  MoveWindow(close_button_, right, top, close_width, button_height, TRUE);
  if (has_visible_style(open_button_)) {
    right -= gap + open_width;
    MoveWindow(open_button_, right, top, open_width, button_height, TRUE);
  }
  MoveWindow(label_, gap, 0, std::max(right - 2 * gap, 0), area.bottom, TRUE);
}

void DownloadBar::show() {
  // Read before the bar is shown, so that the owner is called when the bar appears and not at
  // every progress report.
  const bool was_hidden = !has_visible_style(bar_);
  ShowWindow(bar_, SW_SHOWNA);
  lay_out();
  if (was_hidden && resized_) resized_();
}

void DownloadBar::close() {
  // A download still running shows again, alone, when it ends.
  shown_.clear();
  // Hidden before the callback, so that height() already answers 0 when the owner lays the window
  // out.
  ShowWindow(bar_, SW_HIDE);
  if (resized_) resized_();
}

// Hands a plain folder path to the Win32 launcher directly, because the check in
// Shell::launch_default_handler expects an address with a scheme. A failure is written to the
// error stream and the bar stays as it is.
void DownloadBar::open_folder() const {
  auto opened = launch_default_handler(platform::utf8_from_path(folder_));
  if (!opened) std::cerr << "no se pudo abrir la carpeta de descargas: " << opened.error() << '\n';
}

LRESULT CALLBACK DownloadBar::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  return owned_window_procedure(&DownloadBar::bar_, &DownloadBar::handle_message, window, message, wparam, lparam);
}

LRESULT DownloadBar::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) {
    if (LOWORD(wparam) == open_folder_id) {
      open_folder();
      return 0;
    }
    if (LOWORD(wparam) == close_id) {
      close();
      return 0;
    }
  }
  if (message == WM_SIZE) lay_out();
  // Kept aside because `bar_` is cleared below on WM_NCDESTROY, while DefWindowProcW still needs
  // the handle for that message.
  const HWND window = bar_;
  if (message == WM_NCDESTROY) {
    // Destroyed with its parent: this object has nothing left to destroy.
    SetWindowLongPtrW(bar_, GWLP_USERDATA, 0);
    bar_ = nullptr;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace ivro::shell::win32
