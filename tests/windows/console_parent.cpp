// Starts a program as a console's command interpreter starts a windowed one: from a console of
// its own, with no standard streams handed down. Prints, on its own standard output, the lines
// the program left on that console's screen, then "status N" with the program's exit status.
//   console_parent.exe PROGRAM [ARGUMENT...]
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/wide_text.hpp"

namespace {

void report(HANDLE to, const std::wstring& line) {
  const std::string text = ivro::platform::utf8_from_wide(line) + "\n";
  DWORD written = 0;
  WriteFile(to, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// The program's command line: this one's arguments, the program's path quoted (the arguments
// are plain words).
std::wstring program_command_line() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::wstring line;
  for (int at = 1; arguments != nullptr && at < count; ++at) {
    line += at == 1 ? L"\"" + std::wstring(arguments[at]) + L"\"" : L" " + std::wstring(arguments[at]);
  }
  LocalFree(arguments);
  return line;
}

std::vector<std::wstring> screen_lines() {
  HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  std::vector<std::wstring> lines;
  if (screen == INVALID_HANDLE_VALUE) return lines;
  if (GetConsoleScreenBufferInfo(screen, &info) != 0) {
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
      std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
      DWORD read = 0;
      ReadConsoleOutputCharacterW(screen, line.data(), static_cast<DWORD>(line.size()), COORD{0, row}, &read);
      line.resize(line.find_last_not_of(L' ') + 1);
      lines.push_back(line);
    }
  }
  CloseHandle(screen);
  return lines;
}

}  // namespace

int main() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  std::wstring command = program_command_line();
  if (command.empty()) return 2;
  // A console of its own, whose screen holds only what the program writes.
  FreeConsole();
  if (AllocConsole() == 0) return 3;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  // Explicitly none: left to the system, Wine would hand down the streams of its own process.
  startup.dwFlags = STARTF_USESTDHANDLES;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process) == 0) {
    return 4;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  for (const std::wstring& line : screen_lines()) report(out, line);
  report(out, L"status " + std::to_wstring(status));
  return 0;
}
