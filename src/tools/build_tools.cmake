# Programs that run during the build, on the build machine, and the compression library they
# share with the tests. Included by this folder's CMakeLists.txt and, for a cross build, by the
# build machine's own build of these tools (cmake/native-tools).
add_library(ivro_brotli_compress STATIC "${CMAKE_CURRENT_LIST_DIR}/brotli_compress.cpp")
add_library(ivro::brotli_compress ALIAS ivro_brotli_compress)
target_include_directories(ivro_brotli_compress PUBLIC "${CMAKE_CURRENT_LIST_DIR}/..")
target_link_libraries(ivro_brotli_compress PUBLIC ivro::flags PkgConfig::BROTLIENC)

if(NOT CMAKE_CROSSCOMPILING)
  add_executable(ivro_embed_assets "${CMAKE_CURRENT_LIST_DIR}/embed_assets.cpp")
  target_link_libraries(ivro_embed_assets PRIVATE ivro::brotli_compress)
endif()
