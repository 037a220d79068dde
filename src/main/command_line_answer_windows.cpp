// The program is a windowed one: started from a console it gets no standard streams of its own,
// so an answer goes to the streams it inherited when they lead somewhere (a pipe, a file), and
// otherwise to the console of the process that started it, which it joins for that. Text for a
// console is handed over as UTF-16, so that it reads right whatever the console's code page.
#include <windows.h>

#include <iostream>
#include <sstream>
#include <string>

#include "app/command_line.hpp"
#include "main/command_line_answer.hpp"
#include "platform/wide_text.hpp"
#include "platform/windows/handle.hpp"

namespace ivro {
namespace {

// Keeps what is written and gives it to the console when flushed.
class ConsoleBuffer final : public std::stringbuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}

 protected:
  int sync() override {
    const std::wstring text = platform::wide_from_utf8(str());
    str({});
    if (text.empty()) return 0;
    DWORD written = 0;
    return WriteConsoleW(console_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0 ? 0 : -1;
  }

 private:
  HANDLE console_;
};

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

bool leads_somewhere(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The console of the process that started this one, joined; empty when that process has none.
// Joining fails for a process that has a console already (Wine gives a windowed program the
// console of a console program that starts it), which then writes to that one.
platform::FileHandle parent_console() {
  AttachConsole(ATTACH_PARENT_PROCESS);
  HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  return platform::owned_file(console);
}

}  // namespace

std::optional<int> answer_command_line_where_seen(std::span<const std::string_view> args) {
  // A plain start has nothing to answer, and leaves the console it was started from alone.
  if (args.empty()) return std::nullopt;
  HANDLE out_handle = GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE err_handle = GetStdHandle(STD_ERROR_HANDLE);
  platform::FileHandle parent;
  if (!leads_somewhere(out_handle) || !leads_somewhere(err_handle)) parent = parent_console();
  // The console each stream is written to; none for one that goes through the C runtime as it is
  // (and, with no console to join either, goes nowhere, as before).
  const auto console_for = [&parent](HANDLE handle) -> HANDLE {
    if (!leads_somewhere(handle)) return parent.get();
    return is_console(handle) ? handle : nullptr;
  };
  HANDLE out_console = console_for(out_handle);
  HANDLE err_console = console_for(err_handle);

  ConsoleBuffer out_buffer(out_console);
  ConsoleBuffer err_buffer(err_console);
  std::ostream out_stream(&out_buffer);
  std::ostream err_stream(&err_buffer);
  std::ostream& out = out_console != nullptr ? out_stream : std::cout;
  std::ostream& err = err_console != nullptr ? err_stream : std::cerr;
  const std::optional<int> status = answer_command_line(args, out, err);
  out.flush();
  err.flush();
  return status;
}

}  // namespace ivro
