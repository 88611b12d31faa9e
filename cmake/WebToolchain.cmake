# The web build's toolchain: Debian's Emscripten (package emscripten,
# scripts/setup.sh --web) with the two adjustments it needs on a machine
# whose node is not Debian's own:
#  - Emscripten's linker runs JavaScript helpers that load Debian's node
#    modules (node-acorn); a node from elsewhere finds them only through
#    NODE_PATH. Debian's node searches that folder anyway, so it is always set.
#  - Node 18 and later have fetch, so Emscripten 3.1.6's loader fetches the
#    .wasm by its file path, which fails ("Failed to parse URL"): programs run
#    in node (tests) run with --no-experimental-fetch.
#   cmake -S . -B build-web -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/WebToolchain.cmake
# (scripts/build-web.sh does that).

set(TARN_NODE_MODULES /usr/share/nodejs CACHE PATH "Debian's node module folder, where Emscripten's helpers live")
find_program(TARN_NODE NAMES node nodejs REQUIRED)

# Configure time (anything CMake runs while configuring) and build time (each
# link, where the helpers run).
set(ENV{NODE_PATH} "${TARN_NODE_MODULES}")
foreach(language C CXX)
  set(CMAKE_${language}_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${TARN_NODE_MODULES})
endforeach()
set(CMAKE_CROSSCOMPILING_EMULATOR ${TARN_NODE} --no-experimental-fetch CACHE STRING "Runs the web build's programs in node")

set(TARN_EMSCRIPTEN_ROOT /usr/share/emscripten CACHE PATH "Emscripten's installed folder")
if(NOT EXISTS ${TARN_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
  message(FATAL_ERROR "Emscripten is not installed in ${TARN_EMSCRIPTEN_ROOT}: bash scripts/setup.sh --web installs it")
endif()
include(${TARN_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

# Without debugging information unless asked: it makes the .wasm several
# times larger (6.3 MB instead of 1 MB for the smoke program), and the page
# downloads it.
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "The web build's type")
endif()
