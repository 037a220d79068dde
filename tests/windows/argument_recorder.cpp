// Stands in for a browser in the tests of the browser launch: writes each argument it was
// given, one a line in UTF-8, to the file that IVRO_RECORDER_OUTPUT names. The text appears
// there in one rename, so whoever waits for it reads it whole.
#include <shellapi.h>
#include <windows.h>

#include <string>

#include "platform/wide_text.hpp"

int main() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  wchar_t output[MAX_PATH]{};
  if (arguments == nullptr || GetEnvironmentVariableW(L"IVRO_RECORDER_OUTPUT", output, MAX_PATH) == 0) return 2;
  std::string text;
  for (int at = 1; at < count; ++at) text += ivro::platform::utf8_from_wide(arguments[at]) + "\n";
  LocalFree(arguments);

  const std::wstring partial = std::wstring(output) + L".partial";
  HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  DWORD written = 0;
  const BOOL wrote = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  if (wrote == 0 || written != text.size()) return 4;
  return MoveFileExW(partial.c_str(), output, MOVEFILE_REPLACE_EXISTING) != 0 ? 0 : 5;
}
