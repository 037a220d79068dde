/*
 * Reports a startup failure on standard error first, then in a message box that holds the caller
 * until the user dismisses it.
 */
#include <windows.h>

#include <iostream>
#include <string>

#include "ivro/identity.hpp"
#include "main/startup_failure.hpp"
#include "platform/wide_text.hpp"

namespace ivro {

void report_startup_failure(std::string_view text) {
  std::cerr << text << '\n' << std::flush;
  const std::wstring message = platform::wide_from_utf8(text);
  const std::wstring title = platform::wide_from_utf8(identity::product_name);
  MessageBoxW(nullptr, message.c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace ivro
