# Runs the page build (cmake -P), so that a missing install or a failed build stops the program's
# build with a clear message instead of embedding a stale or empty page.
#   -DNPM=<npm> -DUI_DIR=<ui folder> -DPAGE_DIR=<output folder> -DSTAMP=<stamp file>
# The output folder reaches the page build as IVRO_PAGE_DIR (ui/build/output-dir.js).
if(NOT EXISTS "${UI_DIR}/node_modules")
  message(FATAL_ERROR "The page's npm packages are not installed (${UI_DIR}/node_modules is missing). "
    "Run scripts/install-deps, or `npm ci` in ui/.")
endif()

set(ENV{IVRO_PAGE_DIR} "${PAGE_DIR}")
execute_process(COMMAND "${NPM}" run build
  WORKING_DIRECTORY "${UI_DIR}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The page build (`npm run build` in ui/) failed: ${result}.")
endif()
if(NOT EXISTS "${PAGE_DIR}/index.html")
  message(FATAL_ERROR "The page build wrote no ${PAGE_DIR}/index.html.")
endif()

file(TOUCH "${STAMP}")
