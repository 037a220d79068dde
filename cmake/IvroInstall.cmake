# Installs the program the way a Linux desktop finds it: the executable, its desktop entry, its
# icons in the hicolor theme and its AppStream description. Names, texts, version and date come
# from manifest/app.json and the icon sizes from the icon files themselves, read at configure time.
include(GNUInstallDirs)

set(IVRO_LINUX_TEMPLATES "${PROJECT_SOURCE_DIR}/packaging/linux")
set(IVRO_LINUX_GENERATED "${PROJECT_BINARY_DIR}/packaging/linux")
set(IVRO_SCALABLE_ICON "${PROJECT_SOURCE_DIR}/icons/icon.svg")
set(IVRO_ICON_THEME_DIR "${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor")

# The manifest names no licence and its maker notice reserves all rights.
set(IVRO_PROJECT_LICENSE "LicenseRef-proprietary")
# The program's target, whose executable carries the same name.
set(IVRO_EXECUTABLE_NAME "ivro-desktop")
# GTK names a window's X class after the program's name, which the program sets to its
# identifier (WM_CLASS "com.veskastudio.ivro", "Com.veskastudio.ivro"), as it is the Wayland app
# id and the desktop entry's name; the desktop uses it to tie windows to this entry.
set(IVRO_WINDOW_CLASS "${IVRO_IDENTIFIER}")

ivro_manifest_string(IVRO_RELEASE_DATE releaseDate)
string(JSON IVRO_SUMMARY GET "${IVRO_MANIFEST_JSON}" listing summary)
if(NOT IVRO_RELEASE_DATE MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
  message(FATAL_ERROR "manifest/app.json: releaseDate '${IVRO_RELEASE_DATE}' is not YYYY-MM-DD")
endif()

# A desktop entry value is one line; a backslash starts an escape there.
function(ivro_desktop_value out text)
  if(text MATCHES "[\r\n]")
    message(FATAL_ERROR "manifest/app.json: '${text}' spans lines, which a desktop entry cannot hold")
  endif()
  string(REPLACE "\\" "\\\\" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

ivro_desktop_value(IVRO_DESKTOP_NAME "${IVRO_PRODUCT_NAME}")
ivro_desktop_value(IVRO_DESKTOP_COMMENT "${IVRO_SUMMARY}")
ivro_xml_text(IVRO_XML_NAME "${IVRO_PRODUCT_NAME}")
ivro_xml_text(IVRO_XML_SUMMARY "${IVRO_SUMMARY}")
ivro_xml_text(IVRO_XML_AUTHORS "${IVRO_AUTHORS}")

# The long description: one paragraph per entry of listing.description, numbered from 0.
string(JSON paragraph_count LENGTH "${IVRO_MANIFEST_JSON}" listing description)
if(paragraph_count EQUAL 0)
  message(FATAL_ERROR "manifest/app.json: listing.description has no paragraph")
endif()
math(EXPR IVRO_LAST_PARAGRAPH "${paragraph_count} - 1")
function(ivro_listing_paragraph out index)
  string(JSON paragraph GET "${IVRO_MANIFEST_JSON}" listing description ${index})
  set(${out} "${paragraph}" PARENT_SCOPE)
endfunction()

set(IVRO_XML_DESCRIPTION "")
foreach(index RANGE ${IVRO_LAST_PARAGRAPH})
  ivro_listing_paragraph(paragraph ${index})
  ivro_xml_text(paragraph "${paragraph}")
  if(index GREATER 0)
    string(APPEND IVRO_XML_DESCRIPTION "\n")
  endif()
  string(APPEND IVRO_XML_DESCRIPTION "    <p>${paragraph}</p>")
endforeach()

set(IVRO_DESKTOP_FILE "${IVRO_LINUX_GENERATED}/${IVRO_IDENTIFIER}.desktop")
set(IVRO_METAINFO_FILE "${IVRO_LINUX_GENERATED}/${IVRO_IDENTIFIER}.metainfo.xml")
set(IVRO_COPYRIGHT_FILE "${IVRO_LINUX_GENERATED}/copyright")
configure_file("${IVRO_LINUX_TEMPLATES}/app.desktop.in" "${IVRO_DESKTOP_FILE}" @ONLY)
configure_file("${IVRO_LINUX_TEMPLATES}/app.metainfo.xml.in" "${IVRO_METAINFO_FILE}" @ONLY)
configure_file("${IVRO_LINUX_TEMPLATES}/copyright.in" "${IVRO_COPYRIGHT_FILE}" @ONLY)

# The width of a PNG file from its header; the icon theme files an icon under its real size.
function(ivro_png_size out file)
  file(READ "${file}" header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  string(SUBSTRING "${header}" 24 8 chunk)
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT chunk STREQUAL "49484452")
    message(FATAL_ERROR "${file} is not a PNG image")
  endif()
  string(SUBSTRING "${header}" 32 8 width)
  string(SUBSTRING "${header}" 40 8 height)
  if(NOT width STREQUAL height)
    message(FATAL_ERROR "${file} is not square, which an application icon must be")
  endif()
  math(EXPR width "0x${width}")
  set(${out} ${width} PARENT_SCOPE)
endfunction()

install(TARGETS ${IVRO_EXECUTABLE_NAME} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${IVRO_DESKTOP_FILE}" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/applications")
install(FILES "${IVRO_METAINFO_FILE}" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/metainfo")
install(FILES "${IVRO_COPYRIGHT_FILE}" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/${IVRO_PACKAGE_NAME}")

set(icon_sizes "")
string(JSON icon_count LENGTH "${IVRO_MANIFEST_JSON}" packagingIcons)
math(EXPR last_icon "${icon_count} - 1")
foreach(index RANGE ${last_icon})
  string(JSON icon GET "${IVRO_MANIFEST_JSON}" packagingIcons ${index})
  if(NOT icon MATCHES "\\.png$")
    continue()  # the other formats are for other systems
  endif()
  set(icon "${PROJECT_SOURCE_DIR}/${icon}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${icon}")
  ivro_png_size(size "${icon}")
  if(size IN_LIST icon_sizes)
    message(FATAL_ERROR "manifest/app.json: two packaging icons are ${size}x${size}")
  endif()
  list(APPEND icon_sizes ${size})
  install(FILES "${icon}" RENAME "${IVRO_IDENTIFIER}.png" DESTINATION "${IVRO_ICON_THEME_DIR}/${size}x${size}/apps")
endforeach()
install(FILES "${IVRO_SCALABLE_ICON}" RENAME "${IVRO_IDENTIFIER}.svg" DESTINATION "${IVRO_ICON_THEME_DIR}/scalable/apps")
