#pragma once

#include <string_view>

namespace ivro {

// Tells why the program could not start, on the standard error stream; on Windows, where a
// windowed process normally has nothing attached to that stream, in a message box as well.
void report_startup_failure(std::string_view text);

}  // namespace ivro
