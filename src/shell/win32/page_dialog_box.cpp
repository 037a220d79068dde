/*
 * Shows a page's alert, confirm, prompt or leave question as a modeless Win32 dialog and passes
 * the answer to a callback. `open_page_dialog_box` makes a `NativeBox`, whose `open` creates an
 * empty dialog from a template in memory; while it is being created, WM_INITDIALOG stores the
 * object in the window and `lay_out` measures the texts and adds the controls. Buttons, Enter, Esc
 * and the close button all end in `answer`, which calls back at most once. The list of open boxes
 * ties them to the message loop, which offers its messages through `take_page_dialog_key`.
 */
#include "shell/win32/page_dialog_box.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/wide_text.hpp"

namespace ivro::shell::win32 {
namespace {

// Both ids stay clear of IDOK (1) and IDCANCEL (2), so notices from the field or the check box are
// not taken for an answer.
constexpr int field_id = 100;
constexpr int stop_id = 101;

constexpr const wchar_t* leave_heading = L"¿Quieres abandonar esta página?";
constexpr const wchar_t* leave_detail = L"Es posible que no se guarden los cambios que has hecho.";

// The boxes on the screen, for the message loop.
std::vector<HWND>& open_boxes() {
  // Nothing locks the list, so the boxes and the message loop must share one thread.
  static std::vector<HWND> boxes;
  return boxes;
}

// An empty dialog in the system's dialog font; the controls are laid out once the font is known.
std::vector<WORD> empty_template() {
  // The header is 18 bytes, so 9 words; left at zero they mean no controls and no size, which
  // `place` sets later.
  std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
  auto* header = reinterpret_cast<DLGTEMPLATE*>(words.data());
  // Written before the first push_back, which may move the words and leave `header` dangling.
  // DS_SHELLFONT includes DS_SETFONT, so a point size and a typeface must follow the title.
  // Without WS_VISIBLE the box stays hidden until it is laid out.
  header->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT;
  words.push_back(0);  // no menu
  words.push_back(0);  // the dialog class
  words.push_back(0);  // no title yet
  words.push_back(8);  // points
  for (const wchar_t* letter = L"MS Shell Dlg"; *letter != 0; ++letter) words.push_back(static_cast<WORD>(*letter));
  words.push_back(0);
  return words;
}

std::string text_of(HWND control) {
  // The buffer has room for the closing null, and the text is then cut to what was really copied:
  // "abc" takes 4 characters and ends as 3.
  const int length = GetWindowTextLengthW(control);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), length + 1)));
  return platform::utf8_from_wide(text);
}

// Ties one dialog window to one object. Whichever goes first lets go of the other: the destructor
// clears the window's pointer to the object, and WM_NCDESTROY clears `window_`.
class NativeBox final : public PageDialogBox {
 public:
  NativeBox(PageDialog dialog, std::function<void(const PageDialogAnswer&)> answered)
      : dialog_(std::move(dialog)), answered_(std::move(answered)) {}
  NativeBox(const NativeBox&) = delete;
  NativeBox& operator=(const NativeBox&) = delete;
  ~NativeBox() override {
    if (window_ == nullptr) return;
    // Cleared first, so that the messages DestroyWindow sends no longer find this object. `forget`
    // comes next because it still needs the handle.
    SetWindowLongPtrW(window_, DWLP_USER, 0);
    forget();
    DestroyWindow(std::exchange(window_, nullptr));
  }

  std::expected<void, std::string> open(HWND owner) {
    owner_ = owner;
    const std::vector<WORD> layout = empty_template();
    // WM_INITDIALOG runs inside this call and sets `window_`, so the returned handle is only
    // checked for failure.
    if (CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(layout.data()),
                                   owner, &NativeBox::procedure, reinterpret_cast<LPARAM>(this)) == nullptr) {
      window_ = nullptr;
      return std::unexpected("No se pudo mostrar el diálogo de la página.");
    }
    open_boxes().push_back(window_);
    ShowWindow(window_, SW_SHOW);
    return {};
  }

 private:
  static INT_PTR CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    if (message == WM_INITDIALOG) {
      auto* self = reinterpret_cast<NativeBox*>(lparam);
      // Messages that come before this, such as WM_SETFONT, find no object and get the default
      // handling.
      SetWindowLongPtrW(window, DWLP_USER, lparam);
      self->window_ = window;
      try {
        self->lay_out();
      } catch (...) {
        // Nothing thrown may cross into the system's code; the box shows what it has.
      }
      return FALSE;  // the focus is set
    }
    auto* self = reinterpret_cast<NativeBox*>(GetWindowLongPtrW(window, DWLP_USER));
    if (self == nullptr) return FALSE;
    try {
      switch (message) {
        case WM_COMMAND:
          // Enter arrives as the default button's id and Esc as IDCANCEL, even in an alert, which
          // has no such button; there Esc counts as not accepted.
          if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
            self->answer(LOWORD(wparam) == IDOK);
            return TRUE;
          }
          return FALSE;
        case WM_CLOSE:
          // The window is not destroyed here: it stays until the object or the owner window goes.
          // The object may be gone when `answer` returns, so nothing follows but the result.
          self->answer(false);
          return TRUE;
        case WM_NCDESTROY:
          // Gone with its owner: the page's side answers when the web view ends.
          self->forget();
          // Keeps the destructor from destroying a window that no longer exists.
          self->window_ = nullptr;
          return FALSE;
        default:
          return FALSE;
      }
    } catch (...) {
      return FALSE;
    }
  }

  void forget() { std::erase(open_boxes(), window_); }

  // Dialog units follow the dialog's font: 4 across are one average character, 8 down one
  // character's height. With characters 6 pixels wide, 50 units are 75 pixels.
  [[nodiscard]] int units_x(int units) const {
    RECT rect{0, 0, units, 0};
    MapDialogRect(window_, &rect);
    return rect.right;
  }
  [[nodiscard]] int units_y(int units) const {
    RECT rect{0, 0, 0, units};
    MapDialogRect(window_, &rect);
    return rect.bottom;
  }

  // `place` is in client pixels. A control made this way starts with the system's old font, so it
  // is given the dialog's own, the one `lay_out` measures with.
  HWND add(const wchar_t* kind, const std::wstring& text, DWORD style, int id, RECT place) {
    HWND control =
        CreateWindowExW(0, kind, text.c_str(), WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                        place.right - place.left, place.bottom - place.top, window_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, SendMessageW(window_, WM_GETFONT, 0, 0), FALSE);
    return control;
  }

  // Works downwards with `y` as the next free line. The width is fixed and the height grows with
  // the text, so the window gets its size last.
  void lay_out() {
    const bool leave = dialog_.kind == PageDialog::Kind::leave_page;
    SetWindowTextW(window_, platform::wide_from_utf8(dialog_.title).c_str());
    const int margin = units_x(7);
    const int gap = units_y(7);
    const int width = units_x(230);
    HDC context = GetDC(window_);
    // A fresh device context has another font selected; measuring with it would give wrong heights
    // and widths. The earlier object goes back before the context is released.
    const HGDIOBJ before = SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(window_, WM_GETFONT, 0, 0)));
    // The page's text as it is: no prefix letters, tabs as the page wrote them.
    auto height_of = [context, width](const std::wstring& text) {
      RECT rect{0, 0, width, 0};
      // DT_CALCRECT draws nothing and only extends the rectangle. The other flags match the static
      // control's styles, so the text wraps on screen as it was measured.
      DrawTextW(context, text.c_str(), -1, &rect,
                DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_EDITCONTROL);
      return std::max<int>(rect.bottom, 1);
    };
    auto width_of = [context](const wchar_t* text) {
      SIZE size{};
      GetTextExtentPoint32W(context, text, static_cast<int>(wcslen(text)), &size);
      return size.cx;
    };
    int y = margin;
    auto add_text = [&](const std::wstring& text) {
      const int height = height_of(text);
      add(L"STATIC", text, SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, -1, {margin, y, margin + width, y + height});
      y += height + gap;
    };
    if (leave) {
      add_text(leave_heading);
      add_text(leave_detail);
    } else {
      add_text(platform::wide_from_utf8(dialog_.message));
    }
    HWND field = nullptr;
    if (dialog_.kind == PageDialog::Kind::prompt) {
      field = add(L"EDIT", platform::wide_from_utf8(dialog_.default_text),
                  WS_BORDER | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, field_id,
                  {margin, y, margin + width, y + units_y(12)});
      y += units_y(12) + gap;
    }
    if (dialog_.offer_stop) {
      add(L"BUTTON", L"No permitir más diálogos de esta página", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, stop_id,
          {margin, y, margin + width, y + units_y(10)});
      y += units_y(10) + gap;
    }
    struct Choice {
      int id;
      const wchar_t* label;
    };
    std::vector<Choice> choices;
    if (leave) {
      choices = {{IDOK, L"Abandonar la página"}, {IDCANCEL, L"Permanecer en la página"}};
    } else if (dialog_.kind == PageDialog::Kind::alert) {
      choices = {{IDOK, L"Aceptar"}};
    } else {
      choices = {{IDOK, L"Aceptar"}, {IDCANCEL, L"Cancelar"}};
    }
    // Staying loses nothing, so it is what Enter does to the leave-page question.
    const int default_id = leave ? IDCANCEL : IDOK;
    const int button_height = units_y(14);
    std::vector<int> widths;
    int row = 0;
    for (const Choice& choice : choices) {
      // A button is at least 50 units wide, or its label plus 12 units. `row` counts a gap after
      // every button, the last included.
      widths.push_back(std::max<int>(units_x(50), width_of(choice.label) + units_x(12)));
      row += widths.back() + units_x(4);
    }
    SelectObject(context, before);
    ReleaseDC(window_, context);
    // Takes the last gap off again to align the row right. With margin 10, width 345 and two
    // 75-pixel buttons with gaps of 6, `row` is 162 and `x` is 199; the second button then ends at
    // 355, the text's right edge.
    int x = margin + width - (row - units_x(4));
    HWND default_button = nullptr;
    for (std::size_t i = 0; i < choices.size(); ++i) {
      const bool is_default = choices[i].id == default_id;
      // Only the first button opens a group, so the arrow keys move among the buttons without
      // reaching the field or the check box.
      HWND button = add(L"BUTTON", choices[i].label,
                        WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | (is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                        choices[i].id, {x, y, x + widths[i], y + button_height});
      if (is_default) default_button = button;
      x += widths[i] + units_x(4);
    }
    // The button style only marks the default; this tells the dialog which id Enter means when the
    // focus is not on a button, as in the prompt's field.
    SendMessageW(window_, DM_SETDEFID, static_cast<WPARAM>(default_id), 0);
    place(width + 2 * margin, y + button_height + margin);
    if (field != nullptr) {
      SetFocus(field);
      // Selects the whole default text, so typing replaces it.
      SendMessageW(field, EM_SETSEL, 0, -1);
    } else {
      SetFocus(default_button);
    }
  }

  // Centred over the window it speaks in, inside that window's screen.
  void place(int client_width, int client_height) {
    RECT frame{0, 0, client_width, client_height};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)));
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT over{};
    GetWindowRect(owner_, &over);
    MONITORINFO screen{};
    screen.cbSize = sizeof(screen);
    GetMonitorInfoW(MonitorFromWindow(owner_, MONITOR_DEFAULTTONEAREST), &screen);
    const RECT work = screen.rcWork;
    // The inner max keeps the upper bound from falling below the lower, which std::clamp does not
    // allow. On a work area from 0 to 1920, a 400-wide box over a window from 1700 to 2300 would
    // start at 1800 and is moved to 1520; a 2000-wide box starts at 0.
    const int x =
        std::clamp<int>((over.left + over.right - width) / 2, work.left, std::max<int>(work.left, work.right - width));
    const int y =
        std::clamp<int>((over.top + over.bottom - height) / 2, work.top, std::max<int>(work.top, work.bottom - height));
    SetWindowPos(window_, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  }

  void answer(bool accepted) {
    // Without the check box the query returns 0, so `stop` is false.
    PageDialogAnswer answer{
        .accepted = accepted, .text = {}, .stop = IsDlgButtonChecked(window_, stop_id) == BST_CHECKED};
    if (HWND field = GetDlgItem(window_, field_id); field != nullptr) answer.text = text_of(field);
    // Taken out before the call: a second click finds nothing to call, and the function outlives
    // the box if the call destroys it.
    auto answered = std::exchange(answered_, nullptr);
    // May end this object: nothing of it is used after.
    if (answered) answered(answer);
  }

  PageDialog dialog_;
  std::function<void(const PageDialogAnswer&)> answered_;
  HWND owner_ = nullptr;
  HWND window_ = nullptr;
};

}  // namespace

std::expected<std::unique_ptr<PageDialogBox>, std::string> open_page_dialog_box(
    HWND owner, const PageDialog& dialog, std::function<void(const PageDialogAnswer&)> answered) {
  auto box = std::make_unique<NativeBox>(dialog, std::move(answered));
  if (auto opened = box->open(owner); !opened) return std::unexpected(opened.error());
  return box;
}

bool take_page_dialog_key(MSG& message) {
  if (open_boxes().empty() || message.hwnd == nullptr) return false;
  // GA_ROOT climbs from a control to its box but not on to the owner window, so the main window's
  // messages are left alone. True means the message was already processed and must not be
  // dispatched again.
  HWND root = GetAncestor(message.hwnd, GA_ROOT);
  return std::ranges::find(open_boxes(), root) != open_boxes().end() && IsDialogMessageW(root, &message) != 0;
}

}  // namespace ivro::shell::win32
