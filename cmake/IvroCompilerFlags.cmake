# Compiler flags for every target of the project, in one place.
add_library(ivro_flags INTERFACE)
add_library(ivro::flags ALIAS ivro_flags)
target_compile_options(ivro_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual -Wimplicit-fallthrough)

if(IVRO_SANITIZE)
  target_compile_options(ivro_flags INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(ivro_flags INTERFACE -fsanitize=address,undefined)
endif()
