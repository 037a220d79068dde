# Compiler flags for every target of the project, in one place.
add_library(ivro_flags INTERFACE)
add_library(ivro::flags ALIAS ivro_flags)
target_compile_options(ivro_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual -Wimplicit-fallthrough)
if(WIN32)
  # The wide (UTF-16) Windows API, Windows 10 and later, without the headers' rarely used parts
  # and without their min and max macros.
  target_compile_definitions(ivro_flags INTERFACE
    UNICODE _UNICODE _WIN32_WINNT=0x0A00 WINVER=0x0A00 WIN32_LEAN_AND_MEAN NOMINMAX)
  # GCC 12 warns, wrongly, of overlapping copies inside the standard library's string
  # concatenation when it optimises (its bug 105329); the Windows build is an optimised one.
  target_compile_options(ivro_flags INTERFACE -Wno-restrict)
endif()

# No vptr check: the web engine is built without RTTI, and its own shared_ptr releases bind to
# the instrumented copies of the standard library's templates in our executable, where every
# object of the engine looks like one with an invalid vptr (the program would stop at random
# on a page's garbage collection).
if(IVRO_SANITIZE)
  target_compile_options(ivro_flags INTERFACE
    -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(ivro_flags INTERFACE -fsanitize=address,undefined)
endif()
