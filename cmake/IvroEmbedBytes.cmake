# Script mode: writes a C++ source whose one function returns the bytes of a file, so that the
# program carries the file inside itself and reads nothing from disk for it at run time.
#   cmake -DINPUT=<file> -DOUTPUT=<.cpp> -DHEADER=<include path> -DNAMESPACE=<ns> -DFUNCTION=<name>
#         -P IvroEmbedBytes.cmake
cmake_minimum_required(VERSION 3.25)

foreach(var INPUT OUTPUT HEADER NAMESPACE FUNCTION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is required")
  endif()
endforeach()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
if(hex_length EQUAL 0)
  message(FATAL_ERROR "${INPUT} is empty")
endif()
# Twenty bytes a line keeps the generated source readable.
set(bytes "")
set(line_hex_length 40)
foreach(start RANGE 0 ${hex_length} ${line_hex_length})
  string(SUBSTRING "${hex}" ${start} ${line_hex_length} line)
  if(NOT line STREQUAL "")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," line "${line}")
    string(APPEND bytes "  ${line}\n")
  endif()
endforeach()

cmake_path(GET INPUT FILENAME input_name)
set(source "// Generated from ${input_name}; do not edit.
#include \"${HEADER}\"

namespace ${NAMESPACE} {
namespace {

constexpr unsigned char bytes[] = {
${bytes}};

}  // namespace

std::span<const unsigned char> ${FUNCTION}() { return bytes; }

}  // namespace ${NAMESPACE}
")
# An unchanged source is left alone, so that nothing recompiles.
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "${source}" @ONLY)
