# Cross build for 64-bit Windows with Debian's mingw-w64 toolchain. The posix thread model gives
# the standard library std::thread, std::mutex and std::condition_variable.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(IVRO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${IVRO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${IVRO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${IVRO_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${IVRO_MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${IVRO_MINGW_TRIPLET}-ranlib CACHE FILEPATH "")
set(CMAKE_DLLTOOL ${IVRO_MINGW_TRIPLET}-dlltool CACHE FILEPATH "")

# Libraries and headers come from the toolchain's root and from the folders the caller names in
# CMAKE_PREFIX_PATH (the Windows dependencies); programs are the build machine's own.
set(CMAKE_FIND_ROOT_PATH /usr/${IVRO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
