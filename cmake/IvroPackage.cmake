# The Debian package of the program (cpack -G DEB): what IvroInstall.cmake installs, under /usr,
# with its library dependencies read from the executable by dpkg-shlibdeps.

# Debian wraps a package's long description at 80 columns, with " ." between paragraphs.
function(ivro_wrap_lines out text width)
  set(wrapped "")
  string(LENGTH "${text}" length)
  while(length GREATER width)
    string(SUBSTRING "${text}" 0 ${width} head)
    string(FIND "${head}" " " cut REVERSE)
    if(cut LESS_EQUAL 0)
      message(FATAL_ERROR "manifest/app.json: a word of '${text}' is longer than a line")
    endif()
    string(SUBSTRING "${text}" 0 ${cut} line)
    math(EXPR cut "${cut} + 1")
    string(SUBSTRING "${text}" ${cut} -1 text)
    string(APPEND wrapped "${line}\n")
    string(LENGTH "${text}" length)
  endwhile()
  set(${out} "${wrapped}${text}" PARENT_SCOPE)
endfunction()

set(package_description "")
foreach(index RANGE ${IVRO_LAST_PARAGRAPH})
  ivro_listing_paragraph(paragraph ${index})
  ivro_wrap_lines(paragraph "${paragraph}" 78)
  if(index GREATER 0)
    string(APPEND package_description "\n\n")
  endif()
  string(APPEND package_description "${paragraph}")
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "${IVRO_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${IVRO_VERSION}")
set(CPACK_PACKAGE_VENDOR "${IVRO_AUTHORS}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${IVRO_SUMMARY}")
set(CPACK_PACKAGE_DESCRIPTION "${package_description}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The manifest names the maker but no address to write to.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${IVRO_AUTHORS}")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Spell checking in the server's text fields puts Spanish first; without its dictionary only
# the desktop's other languages are checked.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS hunspell-es)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
