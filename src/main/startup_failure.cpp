/*
 * Writes the failure text as one flushed line to standard error.
 */
#include "main/startup_failure.hpp"

#include <iostream>

namespace ivro {

void report_startup_failure(std::string_view text) { std::cerr << text << '\n' << std::flush; }

}  // namespace ivro
