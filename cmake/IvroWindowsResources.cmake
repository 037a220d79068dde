# The executable's resources: the icon group of icons/icon.ico, the version block and the
# application manifest. Names and version come from manifest/app.json, through the values that
# IvroManifest.cmake read from it; the resource script is generated, never edited.

# A resource script string: a double quotation mark is written twice.
function(ivro_rc_string out text)
  string(REPLACE "\"" "\"\"" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

if(NOT IVRO_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
  message(FATAL_ERROR "manifest/app.json: version '${IVRO_VERSION}' is not major.minor.patch")
endif()
set(IVRO_RC_VERSION_COMMAS "${CMAKE_MATCH_1},${CMAKE_MATCH_2},${CMAKE_MATCH_3},0")
ivro_rc_string(IVRO_RC_VERSION "${IVRO_VERSION}")
ivro_rc_string(IVRO_RC_PRODUCT "${IVRO_PRODUCT_NAME}")
ivro_rc_string(IVRO_RC_COPYRIGHT "${IVRO_MAKER_NOTICE}")
# The maker's name is the second part of the reverse-domain identifier.
string(REPLACE "." ";" ivro_identifier_parts "${IVRO_IDENTIFIER}")
list(LENGTH ivro_identifier_parts ivro_identifier_part_count)
if(ivro_identifier_part_count LESS 2)
  message(FATAL_ERROR "manifest/app.json: identifier '${IVRO_IDENTIFIER}' has no maker part")
endif()
list(GET ivro_identifier_parts 1 ivro_company)
ivro_rc_string(IVRO_RC_COMPANY "${ivro_company}")
set(IVRO_RC_ICON "${PROJECT_SOURCE_DIR}/icons/icon.ico")
set(IVRO_RC_MANIFEST "${PROJECT_SOURCE_DIR}/packaging/windows/app.manifest")

set(IVRO_WINDOWS_RESOURCE_FILE "${PROJECT_BINARY_DIR}/packaging/windows/app.rc")
configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/app.rc.in" "${IVRO_WINDOWS_RESOURCE_FILE}" @ONLY)
# The resource compiler does not see the files the script names.
set_property(SOURCE "${IVRO_WINDOWS_RESOURCE_FILE}" APPEND PROPERTY OBJECT_DEPENDS "${IVRO_RC_ICON}" "${IVRO_RC_MANIFEST}")

# The header of a Windows executable: a GUI program for Windows 6.0 and later, with
# address-space randomisation (64-bit, high entropy), data-execution prevention, terminal-server
# awareness and a main-thread stack of 1 MiB.
function(ivro_windows_executable_header target)
  target_link_options(${target} PRIVATE
    -Wl,--major-subsystem-version,6,--minor-subsystem-version,0
    -Wl,--dynamicbase,--high-entropy-va,--nxcompat,--tsaware
    -Wl,--stack,1048576)
endfunction()
