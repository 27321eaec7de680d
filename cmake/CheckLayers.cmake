# Fails when a file under src/ includes a header of a layer it must not see, when a folder other
# than src/gui includes a Qt header, or when a toolkit-free layer (src/desktop) includes a header of
# the Windows window system. Run with
#   cmake -DSOURCE_DIR=<src> -P CheckLayers.cmake
#
# Each include is resolved the way the compiler finds it, whatever its form:
# - a quoted name is first looked up beside the including file ("shell.h", "../app/shell.h"); a
#   header found there lies in the layer of the src/ folder it lands in, and one outside src/ is
#   refused;
# - otherwise, and for every name in angle brackets, the name is read against the include roots,
#   where its first folder is the layer ("app/shell.h", <app/shell.h>, "text/../app/shell.h");
#   names that climb above a root ("../x.h") or are absolute are refused, as the compiler would
#   find them outside the roots, and names whose header is not under src/ belong to other
#   libraries (<sys/mman.h>, <curl/curl.h>);
# - an include whose name is a macro cannot be followed and is refused.
# The layer of a file is its first folder below src/, so subfolders (src/gui/main_window/) belong to
# their layer.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

set(violations "")

# Sets `out` to the layer (first folder below src/) of `header`, a normalised absolute path, or to
# "" when the header is not under src/.
function(layer_of header out)
  cmake_path(IS_PREFIX SOURCE_DIR "${header}" NORMALIZE inside)
  if(NOT inside)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  cmake_path(RELATIVE_PATH header BASE_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE relative)
  string(REGEX REPLACE "/.*" "" layer "${relative}")
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

cmake_path(SET SOURCE_DIR NORMALIZE "${SOURCE_DIR}")
string(REGEX REPLACE "/$" "" SOURCE_DIR "${SOURCE_DIR}")

file(GLOB layers RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(layer IN LISTS layers)
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${layer})
    continue()
  endif()
  if(NOT layer IN_LIST VENDRAL_LAYERS)
    list(APPEND violations "src/${layer}: a folder without a place in the layers")
    continue()
  endif()
  file(GLOB_RECURSE files ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.hpp ${SOURCE_DIR}/${layer}/*.cpp)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
    cmake_path(GET file PARENT_PATH folder)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"]")
        list(APPEND violations "src/${shown}: an include the check cannot follow: ${line}")
        continue()
      endif()
      set(quoted "${CMAKE_MATCH_1}")
      set(name "${CMAKE_MATCH_2}")
      if(quoted STREQUAL "<")
        set(written "<${name}>")
      else()
        set(written "\"${name}\"")
      endif()
      if(name MATCHES "^Q" AND NOT layer STREQUAL "gui")
        list(APPEND violations "src/${shown} includes the Qt header ${written}")
        continue()
      endif()
      string(TOLOWER "${name}" lowered)
      if(layer IN_LIST VENDRAL_TOOLKIT_FREE_LAYERS AND lowered IN_LIST VENDRAL_WINDOW_SYSTEM_HEADERS)
        list(APPEND violations "src/${shown} includes the window system's header ${written}")
        continue()
      endif()
      set(header "")
      if(quoted STREQUAL "\"" AND EXISTS "${folder}/${name}" AND NOT IS_DIRECTORY "${folder}/${name}")
        cmake_path(SET header NORMALIZE "${folder}/${name}")
        layer_of("${header}" reached)
        if(reached STREQUAL "")
          list(APPEND violations "src/${shown} includes ${written}, which lies outside src/")
          continue()
        endif()
      else()
        cmake_path(IS_ABSOLUTE name absolute)
        cmake_path(SET normal NORMALIZE "${name}")
        if(absolute OR normal MATCHES "^\\.\\.(/|$)")
          list(APPEND violations "src/${shown} includes ${written}, a path around the include roots")
          continue()
        endif()
        if(NOT EXISTS "${SOURCE_DIR}/${normal}" OR NOT normal MATCHES "/")
          continue()  # another library's header
        endif()
        string(REGEX REPLACE "/.*" "" reached "${normal}")
      endif()
      if(NOT reached IN_LIST VENDRAL_LAYER_SEES_${layer})
        list(APPEND violations "src/${shown} includes ${written}, a header of ${reached}/")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Includes against the layers:\n  ${text}")
endif()
