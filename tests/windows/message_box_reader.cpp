// Reads the message box that a program under test shows and answers it, as a user would:
//   message_box_reader.exe TITLE
// waits up to a minute for a message box window with that title, writes the texts of its
// parts, one a line in UTF-8, to standard output, and presses its OK button. Exit status 1
// when no such window appeared.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "platform/wide_text.hpp"

namespace {

BOOL CALLBACK write_text(HWND part, LPARAM) {
  wchar_t text[1024]{};
  GetWindowTextW(part, text, static_cast<int>(std::size(text)));
  const std::string line = ivro::platform::utf8_from_wide(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  return TRUE;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr || count != 2) return 2;
  HWND box = nullptr;
  // The dialog class of message boxes.
  for (int tries = 0; tries < 600 && box == nullptr; ++tries) {
    box = FindWindowW(L"#32770", arguments[1]);
    if (box == nullptr) Sleep(100);
  }
  if (box == nullptr) return 1;
  EnumChildWindows(box, write_text, 0);
  std::fflush(stdout);
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  return 0;
}
