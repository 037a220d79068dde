# The WebView2 SDK that scripts/windows-deps restored (the version and hash it checks are in
# cmake/windows/webview2-sdk.sha512): webview2_sdk, an imported target whose headers are system
# headers, so that the project's warnings stay off them; the x64 loader DLL that ships beside the
# program; and the package's licence and notice texts, which ship with it.
find_path(IVRO_WEBVIEW2_INCLUDE_DIR WebView2.h)
if(NOT IVRO_WEBVIEW2_INCLUDE_DIR)
  message(FATAL_ERROR "The WebView2 SDK is missing from the Windows dependencies: run "
    "scripts/windows-deps, which restores it or says what it needs.")
endif()
cmake_path(GET IVRO_WEBVIEW2_INCLUDE_DIR PARENT_PATH ivro_webview2_root)
set(IVRO_WEBVIEW2_LOADER_DLL "${ivro_webview2_root}/bin/WebView2Loader.dll")
set(IVRO_WEBVIEW2_LICENSE "${ivro_webview2_root}/share/licenses/webview2/LICENSE.txt")
set(IVRO_WEBVIEW2_NOTICE "${ivro_webview2_root}/share/licenses/webview2/NOTICE.txt")

add_library(webview2_sdk INTERFACE IMPORTED GLOBAL)
# mingw-w64 names some headers in lower case where the SDK's sources have them in mixed case.
target_include_directories(webview2_sdk SYSTEM INTERFACE
  "${IVRO_WEBVIEW2_INCLUDE_DIR}" "${PROJECT_SOURCE_DIR}/cmake/windows/sdk_shims")
