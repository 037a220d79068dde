# The Windows program as it ships: the install step (the executable with the WebView2 loader
# beside it and the licence texts of what it carries), and from the same files the MSI installer
# ivro-desktop-<version>-x64.msi, built with wixl, and the portable zip beside it. Both are made
# by the default build and by the target windows-packages. The installer's source is generated
# from manifest/app.json and packaging/windows/installer.wxs.in.
find_program(IVRO_WIXL wixl)
find_program(IVRO_MSIBUILD msibuild)
if(NOT IVRO_WIXL OR NOT IVRO_MSIBUILD)
  message(FATAL_ERROR "The Windows installer is built with wixl and msibuild (Debian's packages wixl "
    "and msitools, listed in scripts/debian-packages/windows-and-fuzz.txt): scripts/install-deps installs them.")
endif()

set(IVRO_EXECUTABLE_FILE "ivro-desktop.exe")
set(IVRO_WINDOWS_PACKAGE_NAME "${IVRO_PACKAGE_NAME}-${IVRO_VERSION}-x64")

# The licence texts, as "<file name in licenses/>=<source>": the loader's, and those of the
# libraries linked statically into the executable (Brotli; the mingw-w64 runtime with its
# thread library). The C++ runtime's exception asks for no notice.
set(ivro_windows_licenses
  "WebView2Loader.txt=${IVRO_WEBVIEW2_LICENSE}"
  "WebView2Loader-NOTICE.txt=${IVRO_WEBVIEW2_NOTICE}"
  "brotli.txt=/usr/share/doc/libbrotli1/copyright"
  "mingw-w64.txt=/usr/share/doc/mingw-w64-common/copyright")

set(ivro_license_names "")
set(ivro_license_sources "")
set(IVRO_WXS_LICENSE_COMPONENTS "")
set(IVRO_WXS_LICENSE_REFS "")
set(index 0)
foreach(entry IN LISTS ivro_windows_licenses)
  string(REGEX MATCH "^([^=]+)=(.+)$" matched "${entry}")
  set(name "${CMAKE_MATCH_1}")
  set(source "${CMAKE_MATCH_2}")
  if(NOT EXISTS "${source}")
    message(FATAL_ERROR "The licence text ${source} is missing; it ships as licenses/${name}.")
  endif()
  list(APPEND ivro_license_names "${name}")
  list(APPEND ivro_license_sources "${source}")
  install(FILES "${source}" DESTINATION licenses RENAME "${name}")
  string(APPEND IVRO_WXS_LICENSE_COMPONENTS
    "            <Component Id=\"license${index}\" Guid=\"*\" Win64=\"yes\">\n"
    "              <File Id=\"license${index}\" Source=\"$(var.SourceDir)/licenses/${name}\" KeyPath=\"yes\"/>\n"
    "            </Component>\n")
  string(APPEND IVRO_WXS_LICENSE_REFS "      <ComponentRef Id=\"license${index}\"/>\n")
  math(EXPR index "${index} + 1")
endforeach()

install(TARGETS ivro-desktop RUNTIME DESTINATION .)
install(FILES "${IVRO_WEBVIEW2_LOADER_DLL}" DESTINATION .)

# The icon that "Apps & features" and the shortcut show: the manifest's .ico packaging icon.
string(JSON icon_count LENGTH "${IVRO_MANIFEST_JSON}" packagingIcons)
math(EXPR last_icon "${icon_count} - 1")
set(ivro_windows_icon "")
foreach(index RANGE ${last_icon})
  string(JSON icon GET "${IVRO_MANIFEST_JSON}" packagingIcons ${index})
  if(icon MATCHES "\\.ico$")
    set(ivro_windows_icon "${PROJECT_SOURCE_DIR}/${icon}")
  endif()
endforeach()
if(NOT ivro_windows_icon)
  message(FATAL_ERROR "manifest/app.json: packagingIcons names no .ico file for Windows")
endif()

string(JSON ivro_summary GET "${IVRO_MANIFEST_JSON}" listing summary)
ivro_xml_text(IVRO_WXS_NAME "${IVRO_PRODUCT_NAME}")
ivro_xml_text(IVRO_WXS_MAKER "${IVRO_AUTHORS}")
ivro_xml_text(IVRO_WXS_SUMMARY "${ivro_summary}")

# wixl takes every file's path as relative to the installer's source, so the files, the icon and
# the source sit in one folder.
set(ivro_windows_packaging "${PROJECT_BINARY_DIR}/packaging/windows")
set(IVRO_WXS_ICON "app.ico")
configure_file("${ivro_windows_icon}" "${ivro_windows_packaging}/${IVRO_WXS_ICON}" COPYONLY)
set(IVRO_WINDOWS_INSTALLER_SOURCE "${ivro_windows_packaging}/installer.wxs")
set(ivro_shortcut_table "${ivro_windows_packaging}/MsiShortcutProperty.idt")
configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/installer.wxs.in" "${IVRO_WINDOWS_INSTALLER_SOURCE}" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/shortcut-properties.idt.in" "${ivro_shortcut_table}" @ONLY)

# The files as the install lays them out, in the folder that the zip holds.
set(IVRO_WINDOWS_PACKAGE_FILES "${ivro_windows_packaging}/${IVRO_WINDOWS_PACKAGE_NAME}")
set(ivro_stage_commands "")
foreach(name source IN ZIP_LISTS ivro_license_names ivro_license_sources)
  list(APPEND ivro_stage_commands COMMAND "${CMAKE_COMMAND}" -E copy "${source}" "${IVRO_WINDOWS_PACKAGE_FILES}/licenses/${name}")
endforeach()
set(ivro_stage_stamp "${ivro_windows_packaging}/files.stamp")
add_custom_command(
  OUTPUT "${ivro_stage_stamp}"
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${IVRO_WINDOWS_PACKAGE_FILES}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${IVRO_WINDOWS_PACKAGE_FILES}/licenses"
  COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:ivro-desktop>" "${IVRO_WINDOWS_PACKAGE_FILES}/${IVRO_EXECUTABLE_FILE}"
  COMMAND "${CMAKE_COMMAND}" -E copy "${IVRO_WEBVIEW2_LOADER_DLL}" "${IVRO_WINDOWS_PACKAGE_FILES}/"
  ${ivro_stage_commands}
  COMMAND "${CMAKE_COMMAND}" -E touch "${ivro_stage_stamp}"
  DEPENDS ivro-desktop "${IVRO_WEBVIEW2_LOADER_DLL}" ${ivro_license_sources}
  COMMENT "Laying out the files of the Windows packages"
  VERBATIM)

# wixl has no element for a shortcut's properties: the AppUserModelID row is added after.
set(IVRO_WINDOWS_MSI "${PROJECT_BINARY_DIR}/${IVRO_WINDOWS_PACKAGE_NAME}.msi")
add_custom_command(
  OUTPUT "${IVRO_WINDOWS_MSI}"
  COMMAND "${IVRO_WIXL}" --arch x64 -D "Version=${IVRO_VERSION}" -D "SourceDir=${IVRO_WINDOWS_PACKAGE_NAME}"
    -o "${IVRO_WINDOWS_MSI}" "${IVRO_WINDOWS_INSTALLER_SOURCE}"
  COMMAND "${IVRO_MSIBUILD}" "${IVRO_WINDOWS_MSI}" -i "${ivro_shortcut_table}"
  DEPENDS "${ivro_stage_stamp}" "${IVRO_WINDOWS_INSTALLER_SOURCE}" "${ivro_shortcut_table}"
  COMMENT "Building the Windows installer ${IVRO_WINDOWS_PACKAGE_NAME}.msi"
  VERBATIM)

set(IVRO_WINDOWS_ZIP "${PROJECT_BINARY_DIR}/${IVRO_WINDOWS_PACKAGE_NAME}.zip")
add_custom_command(
  OUTPUT "${IVRO_WINDOWS_ZIP}"
  COMMAND "${CMAKE_COMMAND}" -E tar cf "${IVRO_WINDOWS_ZIP}" --format=zip -- "${IVRO_WINDOWS_PACKAGE_NAME}"
  WORKING_DIRECTORY "${ivro_windows_packaging}"
  DEPENDS "${ivro_stage_stamp}"
  COMMENT "Building the portable ${IVRO_WINDOWS_PACKAGE_NAME}.zip"
  VERBATIM)

add_custom_target(windows-packages ALL DEPENDS "${IVRO_WINDOWS_MSI}" "${IVRO_WINDOWS_ZIP}")
