# One helper to add a GoogleTest suite; test data paths arrive as compile definitions.
find_package(GTest REQUIRED)
include(GoogleTest)

if(WIN32)
  # The Windows tests run under Wine, in a Wine folder of this build's own (scripts/windows-test
  # starts its server before the tests and stops it after). They are listed when CTest runs, so
  # that building needs no Wine.
  set(IVRO_WINE_PREFIX "${PROJECT_BINARY_DIR}/wine")
  set(CMAKE_CROSSCOMPILING_EMULATOR env "WINEPREFIX=${IVRO_WINE_PREFIX}" WINEDEBUG=-all wine)
  set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
endif()

# The tests' own data, kept in the repository so that a plain clone runs every test.
set(IVRO_TEST_DATA_DIR "${CMAKE_SOURCE_DIR}/tests/data")
# The manifest that the build compiles into the program; tests read it again to compare.
set(IVRO_MANIFEST_FILE "${CMAKE_SOURCE_DIR}/manifest/app.json")

function(ivro_add_test name)
  cmake_parse_arguments(ARG "NEEDS_DISPLAY" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ivro::flags GTest::gtest GTest::gtest_main GTest::gmock ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE
    IVRO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    IVRO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  if(WIN32)
    # One label: the discovered tests take a single value (a list would be split into
    # property names), and every test of the Windows build runs in its stage.
    set(ARG_LABELS windows)
    # Wine finds a display for windows only on an X server: each test gets a virtual one.
    if(ARG_NEEDS_DISPLAY)
      set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "xvfb-run;-a;${CMAKE_CROSSCOMPILING_EMULATOR}")
    endif()
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}")
endfunction()
