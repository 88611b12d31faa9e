# The engine's layers as data: src/layers.txt names each layer's folder, its
# target and what it uses; tarn_layer builds the target from its row.
#
#   tarn_layer(NAME [PROGRAM] [SOURCES files...] [IMPLEMENTS seam])
#
# SOURCES are relative to the layer's folder (absolute paths, such as
# generated files, stay as they are). A layer without sources is headers
# only. The folder is the one include root the target exports, and the
# target links exactly what its row uses. PROGRAM makes an executable.
# IMPLEMENTS: the layer implements the headers of another (a platform behind
# the platform seam): whoever links the seam links it, and its own folder
# stays private, so no other layer can include its headers.

set(TARN_LAYER_TABLE ${CMAKE_SOURCE_DIR}/src/layers.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TARN_LAYER_TABLE})
file(STRINGS ${TARN_LAYER_TABLE} TARN_LAYER_ROWS REGEX "^[ \t]*[^# \t]")

# The row of a target: its folder and the words after the target.
function(tarn_layer_row target out_folder out_uses)
  foreach(row IN LISTS TARN_LAYER_ROWS)
    string(REGEX REPLACE "[ \t]+" ";" cells "${row}")
    list(POP_FRONT cells folder name)
    if(name STREQUAL target)
      set(${out_folder} ${folder} PARENT_SCOPE)
      set(${out_uses} ${cells} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${target} has no row in ${TARN_LAYER_TABLE}")
endfunction()

# What a word of the uses column links: a layer folder's target, or a system library.
function(tarn_layer_link word out)
  if(word MATCHES "/" OR word STREQUAL "tools")
    foreach(row IN LISTS TARN_LAYER_ROWS)
      string(REGEX REPLACE "[ \t]+" ";" cells "${row}")
      list(GET cells 0 folder)
      if(folder STREQUAL word)
        list(GET cells 1 target)
        set(${out} ${target} PARENT_SCOPE)
        return()
      endif()
    endforeach()
    message(FATAL_ERROR "${word} is used but has no row in ${TARN_LAYER_TABLE}")
  elseif(word STREQUAL "lua")
    # A program whose property TARN_OTHER_LUA is set links the other runtime
    # instead: both have the Lua 5.1 C ABI, so the same objects link against
    # either (the benchmarks' twins, bench/CMakeLists.txt).
    set(${out} "$<IF:$<BOOL:$<TARGET_PROPERTY:TARN_OTHER_LUA>>,PkgConfig::OTHER_LUA,PkgConfig::LUA>" PARENT_SCOPE)
  elseif(word STREQUAL "gl")
    set(${out} OpenGL::GL OpenGL::GLU PARENT_SCOPE)
  elseif(word STREQUAL "x11")
    set(${out} X11::X11 PARENT_SCOPE)
  elseif(word STREQUAL "stb")
    set(${out} PkgConfig::STB PARENT_SCOPE)
  elseif(word STREQUAL "openal")
    set(${out} PkgConfig::OPENAL PARENT_SCOPE)
  elseif(word STREQUAL "threads")
    set(${out} Threads::Threads PARENT_SCOPE)
  elseif(word MATCHES "^sfml-(window|audio|system)$")
    set(${out} ${word} PARENT_SCOPE)
  else()
    message(FATAL_ERROR "${TARN_LAYER_TABLE} names an unknown system library: ${word}")
  endif()
endfunction()

function(tarn_layer name)
  cmake_parse_arguments(LAYER "PROGRAM" "IMPLEMENTS" "SOURCES" ${ARGN})
  tarn_layer_row(${name} folder uses)
  set(sources)
  foreach(source IN LISTS LAYER_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_SOURCE_DIR}/${folder})
    list(APPEND sources ${source})
  endforeach()
  set(links)
  foreach(word IN LISTS uses)
    tarn_layer_link(${word} link)
    list(APPEND links ${link})
  endforeach()
  if(LAYER_PROGRAM)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${links})
  elseif(sources)
    add_library(${name} STATIC ${sources})
    if(LAYER_IMPLEMENTS)
      target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/${folder})
      target_link_libraries(${LAYER_IMPLEMENTS} INTERFACE ${name})
    else()
      target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/${folder})
    endif()
    target_link_libraries(${name} PUBLIC ${links})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/${folder})
    target_link_libraries(${name} INTERFACE ${links})
  endif()
endfunction()

# After every tarn_layer call: fails on a row of the table that the build
# does not make, other platforms than TARN_PLATFORM aside.
function(tarn_layers_complete)
  foreach(row IN LISTS TARN_LAYER_ROWS)
    string(REGEX REPLACE "[ \t]+" ";" cells "${row}")
    list(GET cells 0 folder)
    list(GET cells 1 target)
    if(folder MATCHES "^src/Platform/" AND NOT target STREQUAL "tarn_platform_${TARN_PLATFORM}")
      continue()
    endif()
    if(NOT TARGET ${target})
      message(FATAL_ERROR "${TARN_LAYER_TABLE} names ${target}, which no tarn_layer call builds")
    endif()
  endforeach()
endfunction()
