// Keeps the Wine session's desktop open for as long as the Windows tests run.
//
// Wine closes a desktop once the last program on it ends, and makes a new one of the same name
// for the next program; a program that starts while the old one is closing can land on the old
// one while a later program lands on the new one. Windows never does this to the user's desktop,
// and a program there finds another's windows; here, one test's programs would not. So this
// program joins the desktop before any test, starts its manager on the tests' screen, says
// "ready" on its output, and stays until Wine's server is stopped.
#include <windows.h>

#include <cstdio>

int main() {
  // A window of its own makes this program one of the desktop's users, which keeps it open.
  HWND anchor = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  if (anchor == nullptr) return 1;
  std::puts("ready");
  std::fflush(stdout);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
