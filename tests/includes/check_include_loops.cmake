# Fails when units of a source tree include each other in a loop, or when
# a file includes a header of a layer below which it does not stand.
#
#   cmake -DSOURCE_DIR=<dir> -P check_include_loops.cmake
#
# A unit is a header with its source file (console/output.h and
# console/output.cpp are the unit console/output). A unit depends on every
# unit whose header one of its two files includes with #include "...", the
# name taken from the including file's folder or from SOURCE_DIR, as the
# compiler finds it; headers from elsewhere (the build's generated ones, the
# system's) are left out. The units must be in an order in which each
# depends only on units before it; when they are not, the loop is named.
#
# The layers are the folders under SOURCE_DIR, and the files at its top (the
# entry point) one layer more. Calls go down only: a file may include the
# headers of its own folder and of the folders its layer stands on, in the
# table below, and no other. Each include against the table is named.

# The layers each layer stands on. A folder missing here is a fault of its
# own: a new folder gets its place in the table before it gets code.
set(layer_top dialogue console host arith)  # the files at the top: main.cpp
set(layer_dialogue console arith)
set(layer_console host arith)
set(layer_host "")
set(layer_arith "")
set(layer_plan arith)
set(layer_web plan arith)
set(layers top dialogue console host arith plan web)

cmake_minimum_required(VERSION 3.25)

if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "SOURCE_DIR (\"${SOURCE_DIR}\") is no folder")
endif()
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT files)
if(NOT files)
  message(FATAL_ERROR "no .h or .cpp file under ${SOURCE_DIR}")
endif()

set(units "")
foreach(file IN LISTS files)
  string(REGEX REPLACE "\\.(h|cpp)$" "" unit "${file}")
  list(APPEND units "${unit}")
  get_filename_component(folder "${file}" DIRECTORY)
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" name "${line}")
    set(header "")
    if(folder AND EXISTS "${SOURCE_DIR}/${folder}/${name}")
      set(header "${folder}/${name}")
    elseif(EXISTS "${SOURCE_DIR}/${name}")
      set(header "${name}")
    endif()
    if(header STREQUAL "")
      continue()
    endif()
    cmake_path(NORMAL_PATH header)
    string(REGEX REPLACE "\\.(h|cpp)$" "" included "${header}")
    if(NOT included STREQUAL unit)
      list(APPEND needs_${unit} "${included}")
    endif()
    list(APPEND includes_${file} "${header}")
  endforeach()
endforeach()
list(REMOVE_DUPLICATES units)

# Takes away, round after round, every unit that needs none of the units
# left; what stays holds a loop.
set(left ${units})
while(left)
  set(taken "")
  foreach(unit IN LISTS left)
    set(free TRUE)
    foreach(needed IN LISTS needs_${unit})
      if(needed IN_LIST left)
        set(free FALSE)
        break()
      endif()
    endforeach()
    if(free)
      list(APPEND taken "${unit}")
    endif()
  endforeach()
  if(NOT taken)
    break()
  endif()
  list(REMOVE_ITEM left ${taken})
endwhile()

if(left)
  # Every unit left needs another unit left: walk from the first until a
  # unit comes round again.
  list(GET left 0 unit)
  set(path "")
  while(NOT unit IN_LIST path)
    list(APPEND path "${unit}")
    foreach(needed IN LISTS needs_${unit})
      if(needed IN_LIST left)
        set(unit "${needed}")
        break()
      endif()
    endforeach()
  endwhile()
  list(FIND path "${unit}" start)
  list(SUBLIST path ${start} -1 loop)
  list(APPEND loop "${unit}")
  list(JOIN loop " -> " shown)
  message(NOTICE "include loop: ${shown}")
  message(FATAL_ERROR "units of ${SOURCE_DIR} include each other in a loop")
endif()

# The layer of a file: its first folder, or "top" for a file at the top.
function(layer_of path result)
  string(FIND "${path}" "/" slash)
  if(slash EQUAL -1)
    set(${result} top PARENT_SCOPE)
  else()
    string(SUBSTRING "${path}" 0 ${slash} folder)
    set(${result} "${folder}" PARENT_SCOPE)
  endif()
endfunction()

set(wrong_way 0)
foreach(file IN LISTS files)
  layer_of("${file}" layer)
  if(NOT layer IN_LIST layers)
    message(NOTICE "layer: ${file} is in the folder ${layer}, which has no place among the layers")
    math(EXPR wrong_way "${wrong_way} + 1")
    continue()
  endif()
  foreach(header IN LISTS includes_${file})
    layer_of("${header}" below)
    if(NOT below STREQUAL layer AND NOT below IN_LIST layer_${layer})
      message(NOTICE "layer: ${file} includes ${header}")
      math(EXPR wrong_way "${wrong_way} + 1")
    endif()
  endforeach()
endforeach()
if(wrong_way GREATER 0)
  message(FATAL_ERROR "${wrong_way} includes of ${SOURCE_DIR} go against its layers")
endif()

list(LENGTH units count)
message(STATUS "no include loop among the ${count} units of ${SOURCE_DIR}, and each includes only its own and lower layers")
