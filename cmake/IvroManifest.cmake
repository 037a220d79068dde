# Turns manifest/app.json into compile-time constants (ivro/identity.hpp).
function(ivro_manifest_string out key)
  string(JSON value GET "${IVRO_MANIFEST_JSON}" ${key})
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Text for an XML element or attribute value (the Linux metadata, the Windows installer).
function(ivro_xml_text out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${CMAKE_CURRENT_SOURCE_DIR}/manifest/app.json")

ivro_manifest_string(IVRO_IDENTIFIER identifier)
ivro_manifest_string(IVRO_PRODUCT_NAME productName)
ivro_manifest_string(IVRO_PACKAGE_NAME packageName)
ivro_manifest_string(IVRO_DESCRIPTION description)
ivro_manifest_string(IVRO_AUTHORS authors)
ivro_manifest_string(IVRO_MAKER_NOTICE makerNotice)
ivro_manifest_string(IVRO_EXAMPLE_SERVER_URL exampleServerUrl)

set(IVRO_GENERATED_DIR "${CMAKE_CURRENT_BINARY_DIR}/generated")
configure_file("${CMAKE_CURRENT_SOURCE_DIR}/src/core/identity/identity.hpp.in"
  "${IVRO_GENERATED_DIR}/ivro/identity.hpp" @ONLY)
