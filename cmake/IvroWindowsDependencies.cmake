# The libraries of the Windows cross build, under the names the rest of the build uses on Linux.
# scripts/windows-deps builds them once into a cache outside the clone and prints their folders;
# it costs nothing when they are there, so every configure asks it.
execute_process(
  COMMAND "${PROJECT_SOURCE_DIR}/scripts/windows-deps"
  OUTPUT_VARIABLE ivro_windows_deps
  OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE ivro_windows_deps_result)
if(NOT ivro_windows_deps_result EQUAL 0)
  message(FATAL_ERROR "scripts/windows-deps failed (${ivro_windows_deps_result})")
endif()
string(REPLACE "\n" ";" ivro_windows_deps "${ivro_windows_deps}")
list(APPEND CMAKE_FIND_ROOT_PATH ${ivro_windows_deps})

# ICU: the program uses the icu.dll of Windows 10 1903 and later, which exports the C interface
# under names without a version suffix; Wine has none, so the tests link a static ICU built from
# the same sources with the same names. The objects are compiled for either (no dllimport
# declarations: the import library also provides plain symbols).
find_path(IVRO_ICU_INCLUDE_DIR unicode/ustring.h REQUIRED)
find_library(IVRO_ICU_STATIC_UC NAMES sicuuc REQUIRED)
# ICU installs its data library for Windows as bin/sicudt.a.
find_library(IVRO_ICU_STATIC_DATA NAMES sicudt PATH_SUFFIXES bin lib REQUIRED)
set(ivro_icu_def "${PROJECT_SOURCE_DIR}/cmake/windows/icu.def")
set(ivro_icu_import "${PROJECT_BINARY_DIR}/libicu-system.dll.a")
add_custom_command(
  OUTPUT "${ivro_icu_import}"
  COMMAND "${CMAKE_DLLTOOL}" --input-def "${ivro_icu_def}" --dllname icu.dll --output-lib "${ivro_icu_import}"
  DEPENDS "${ivro_icu_def}"
  COMMENT "Making the import library of the system's icu.dll"
  VERBATIM)
add_custom_target(ivro_icu_import_library DEPENDS "${ivro_icu_import}")

# An executable whose IVRO_SYSTEM_ICU property is set links the system's icu.dll; every other
# one (the tests) the static ICU.
add_library(ivro_icu INTERFACE)
add_library(ICU::uc ALIAS ivro_icu)
target_include_directories(ivro_icu SYSTEM INTERFACE "${IVRO_ICU_INCLUDE_DIR}")
target_compile_definitions(ivro_icu INTERFACE U_DISABLE_RENAMING=1 U_STATIC_IMPLEMENTATION)
target_link_libraries(ivro_icu INTERFACE
  "$<IF:$<BOOL:$<TARGET_PROPERTY:IVRO_SYSTEM_ICU>>,${ivro_icu_import},${IVRO_ICU_STATIC_UC};${IVRO_ICU_STATIC_DATA}>")

# Brotli, static.
function(ivro_static_brotli name library)
  find_library(IVRO_${name}_LIBRARY NAMES ${library}-static ${library} REQUIRED)
  add_library(PkgConfig::${name} STATIC IMPORTED GLOBAL)
  set_target_properties(PkgConfig::${name} PROPERTIES IMPORTED_LOCATION "${IVRO_${name}_LIBRARY}")
  target_include_directories(PkgConfig::${name} SYSTEM INTERFACE "${IVRO_BROTLI_INCLUDE_DIR}")
  target_link_libraries(PkgConfig::${name} INTERFACE ${ARGN})
endfunction()
find_path(IVRO_BROTLI_INCLUDE_DIR brotli/decode.h REQUIRED)
find_library(IVRO_BROTLICOMMON_LIBRARY NAMES brotlicommon-static brotlicommon REQUIRED)
ivro_static_brotli(BROTLIDEC brotlidec "${IVRO_BROTLICOMMON_LIBRARY}")
ivro_static_brotli(BROTLIENC brotlienc "${IVRO_BROTLICOMMON_LIBRARY}")

# JSON is headers only; the build machine's copy serves, without the rest of its include folder.
find_path(IVRO_JSON_INCLUDE_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(ivro_json_include "${PROJECT_BINARY_DIR}/json-include")
file(MAKE_DIRECTORY "${ivro_json_include}")
file(CREATE_LINK "${IVRO_JSON_INCLUDE_DIR}/nlohmann" "${ivro_json_include}/nlohmann" SYMBOLIC)
add_library(ivro_json INTERFACE)
add_library(nlohmann_json::nlohmann_json ALIAS ivro_json)
target_include_directories(ivro_json SYSTEM INTERFACE "${ivro_json_include}")

# A static C++ runtime, so that the executables need only the system's DLLs.
add_link_options(-static)

# The WebView2 SDK's headers and loader.
include(IvroWebView2Sdk)
