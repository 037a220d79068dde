# A cross build runs its generators on the build machine: they are built there by a build of
# their own (cmake/native-tools) inside this one, with the build machine's compiler, and stand
# here under the target names the rest of the build uses.
include(ExternalProject)

set(ivro_native_tools_dir "${PROJECT_BINARY_DIR}/native-tools")
set(ivro_native_embed_assets "${ivro_native_tools_dir}/ivro_embed_assets")
ExternalProject_Add(ivro_native_tools
  SOURCE_DIR "${PROJECT_SOURCE_DIR}/cmake/native-tools"
  BINARY_DIR "${ivro_native_tools_dir}"
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
  BUILD_COMMAND "${CMAKE_COMMAND}" --build "${ivro_native_tools_dir}" --target ivro_embed_assets
  INSTALL_COMMAND ""
  # The tools' sources are outside the external project's folder; its own build decides what
  # is out of date.
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS "${ivro_native_embed_assets}")

add_executable(ivro_embed_assets IMPORTED GLOBAL)
set_target_properties(ivro_embed_assets PROPERTIES IMPORTED_LOCATION "${ivro_native_embed_assets}")
add_dependencies(ivro_embed_assets ivro_native_tools)
