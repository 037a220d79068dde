# Compiler flags for every target of the project, in one place.
add_library(ivro_flags INTERFACE)
add_library(ivro::flags ALIAS ivro_flags)
target_compile_options(ivro_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual -Wimplicit-fallthrough)

# No vptr check: the web engine is built without RTTI, and its own shared_ptr releases bind to
# the instrumented copies of the standard library's templates in our executable, where every
# object of the engine looks like one with an invalid vptr (the program would stop at random
# on a page's garbage collection).
if(IVRO_SANITIZE)
  target_compile_options(ivro_flags INTERFACE
    -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(ivro_flags INTERFACE -fsanitize=address,undefined)
endif()
