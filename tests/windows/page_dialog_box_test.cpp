// The window's own box for a page's dialog, as the user sees it under Wine: the Spanish texts,
// the page's text untouched, the prompt's field, the choice to stop, and a window that stays
// usable while the box is open.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/wide_text.hpp"
#include "shell/win32/page_dialog_box.hpp"

namespace ivro::shell::win32 {
namespace {

std::string text_of(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return platform::utf8_from_wide(text);
}

// The texts of the box's controls of one class, in order.
std::vector<std::string> texts_of(HWND box, const wchar_t* kind) {
  std::vector<std::string> texts;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[32] = {};
    GetClassNameW(child, name, 32);
    if (_wcsicmp(name, kind) == 0) texts.push_back(text_of(child));
  }
  return texts;
}

HWND child_of_class(HWND box, const wchar_t* kind) { return FindWindowExW(box, nullptr, kind, nullptr); }

// A key typed in the box, handed to it as the program's message loop does; whether it took it.
bool press(HWND box, WPARAM key) {
  HWND focus = GetFocus();
  MSG message{.hwnd = focus != nullptr && GetAncestor(focus, GA_ROOT) == box ? focus : box,
              .message = WM_KEYDOWN,
              .wParam = key,
              .lParam = 0,
              .time = 0,
              .pt = {}};
  return take_page_dialog_key(message);
}

class PageDialogBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_ = CreateWindowExW(0, L"STATIC", L"IVRO", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 800, 600, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    box_.reset();
    if (owner_ != nullptr) DestroyWindow(owner_);
  }

  // Opens the box and finds its window: the one popup the owner has.
  HWND open(const PageDialog& dialog) {
    auto box = open_page_dialog_box(owner_, dialog, [this](const PageDialogAnswer& answer) {
      answer_ = answer;
      box_.reset();
    });
    EXPECT_TRUE(box.has_value());
    if (!box) return nullptr;
    box_ = std::move(*box);
    const std::wstring title = platform::wide_from_utf8(dialog.title);
    HWND found = FindWindowW(L"#32770", title.c_str());
    EXPECT_NE(found, nullptr);
    EXPECT_EQ(GetWindow(found, GW_OWNER), owner_);
    return found;
  }

  HWND owner_ = nullptr;
  std::unique_ptr<PageDialogBox> box_;
  std::optional<PageDialogAnswer> answer_;
};

TEST_F(PageDialogBoxTest, EachKindHasItsSpanishButtonsAndThePagesTextAsItIs) {
  struct Case {
    PageDialog::Kind kind;
    std::vector<std::string> buttons;
    std::vector<std::string> texts;
  };
  const std::string message = "Guardar «tabla» & salir\n<b>ya</b>";
  const Case cases[] = {
      {PageDialog::Kind::alert, {"Aceptar"}, {message}},
      {PageDialog::Kind::confirm, {"Aceptar", "Cancelar"}, {message}},
      {PageDialog::Kind::prompt, {"Aceptar", "Cancelar"}, {message}},
      {PageDialog::Kind::leave_page,
       {"Abandonar la página", "Permanecer en la página"},
       {"¿Quieres abandonar esta página?", "Es posible que no se guarden los cambios que has hecho."}},
  };
  for (const Case& tested : cases) {
    HWND box = open({.kind = tested.kind, .title = "127.0.0.1:1880 dice", .message = message});
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(texts_of(box, L"Button"), tested.buttons) << static_cast<int>(tested.kind);
    EXPECT_EQ(texts_of(box, L"Static"), tested.texts) << static_cast<int>(tested.kind);
    // Only the page waits: the window, its menu bar and its close stay usable.
    EXPECT_NE(IsWindowEnabled(owner_), 0);
    box_.reset();
    EXPECT_EQ(IsWindow(box), 0) << "an ended box stays on the screen";
    EXPECT_FALSE(answer_.has_value()) << "an ended box answered";
  }
}

TEST_F(PageDialogBoxTest, EnterTakesTheSafeChoice) {
  struct Case {
    PageDialog::Kind kind;
    bool accepted;
  };
  // "Aceptar" for the page's own dialogs; "Permanecer" to the leave-page question.
  for (const Case tested : {Case{PageDialog::Kind::confirm, true}, Case{PageDialog::Kind::leave_page, false}}) {
    answer_.reset();
    HWND box = open({.kind = tested.kind, .title = "ivro.example dice", .message = "¿Seguro?"});
    ASSERT_NE(box, nullptr);
    // The key as the program's message loop gets it, with the box's keyboard.
    ASSERT_TRUE(press(box, VK_RETURN));
    ASSERT_TRUE(answer_.has_value());
    EXPECT_EQ(answer_->accepted, tested.accepted) << static_cast<int>(tested.kind);
    EXPECT_EQ(IsWindow(box), 0);
  }
}

TEST_F(PageDialogBoxTest, APromptAnswersItsFieldAndTheChoiceToStop) {
  HWND box = open({.kind = PageDialog::Kind::prompt,
                   .title = "ivro.example dice",
                   .message = "Nombre:",
                   .default_text = "Sin título",
                   .offer_stop = true});
  ASSERT_NE(box, nullptr);
  HWND field = child_of_class(box, L"Edit");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(text_of(field), "Sin título");
  EXPECT_EQ(texts_of(box, L"Button"),
            (std::vector<std::string>{"No permitir más diálogos de esta página", "Aceptar", "Cancelar"}));
  SetWindowTextW(field, L"Ana María");
  HWND stop = FindWindowExW(box, nullptr, L"Button", L"No permitir más diálogos de esta página");
  SendMessageW(stop, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  ASSERT_TRUE(answer_.has_value());
  EXPECT_TRUE(answer_->accepted);
  EXPECT_EQ(answer_->text, "Ana María");
  EXPECT_TRUE(answer_->stop);
}

TEST_F(PageDialogBoxTest, EscapeOrClosingTheBoxIsCancelling) {
  for (const bool escape : {true, false}) {
    answer_.reset();
    HWND box = open({.kind = PageDialog::Kind::confirm, .title = "ivro.example dice", .message = "¿Seguro?"});
    ASSERT_NE(box, nullptr);
    if (escape) {
      ASSERT_TRUE(press(box, VK_ESCAPE));
    } else {
      SendMessageW(box, WM_CLOSE, 0, 0);
    }
    ASSERT_TRUE(answer_.has_value()) << escape;
    EXPECT_FALSE(answer_->accepted) << escape;
    EXPECT_FALSE(answer_->stop) << escape;
  }
}

TEST_F(PageDialogBoxTest, TheLoopLeavesOtherWindowsKeysAlone) {
  HWND box = open({.kind = PageDialog::Kind::alert, .title = "ivro.example dice", .message = "Hola"});
  ASSERT_NE(box, nullptr);
  MSG key{.hwnd = owner_, .message = WM_KEYDOWN, .wParam = VK_RETURN, .lParam = 0, .time = 0, .pt = {}};
  EXPECT_FALSE(take_page_dialog_key(key));
  EXPECT_FALSE(answer_.has_value());
}

TEST_F(PageDialogBoxTest, TheBoxGoesWithItsWindow) {
  HWND box = open({.kind = PageDialog::Kind::alert, .title = "ivro.example dice", .message = "Hola"});
  ASSERT_NE(box, nullptr);
  DestroyWindow(std::exchange(owner_, nullptr));
  EXPECT_EQ(IsWindow(box), 0);
  box_.reset();
  EXPECT_FALSE(answer_.has_value());
}

}  // namespace
}  // namespace ivro::shell::win32
