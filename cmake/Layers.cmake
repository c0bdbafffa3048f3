# Layers: every target belongs to one, and a library uses only what its own
# layer and the layers below it hold, so that every dependency runs
# downward. From the bottom:
#
#   platform      services over the system that use nothing of the engine
#   lower_engine  the engine libraries the stand-ins in services/ build on
#   services      stand-ins for outside components, built on the lower engine
#   upper_engine  the engine libraries that link those stand-ins, and the rest
#   program       the program, tools, tests, benchmarks, fuzz targets and
#                 the helpers that only they use
#
# A folder takes the layer engine_layer or engine_folder_layer gives it, else
# that of the nearest folder holding it that has one; a folder of the build
# tree takes that of the source folder at the same place, whose
# CMakeLists.txt writes it. A target takes its folder's layer, or the one
# engine_target_layer gives it; every executable is a program.
#
# Configure only gives the layers out: once every folder is read, it stops
# at a target of no layer and writes what the layer check needs into
# engine_layers.tsv of the build tree. The check itself
# (cmake/layers/check_layers.py, a test that runs after the build) reads
# what the build used: the link lines and the built files' needed
# libraries, the targets each target was built after, the compile lines'
# include folders and paths, and every file the compiler read for each
# object.
set(ENGINE_LAYERS platform lower_engine services upper_engine program)
include(${CMAKE_CURRENT_LIST_DIR}/AtEnd.cmake)

# engine_layer(<layer> <folder>...)
#
# Gives each folder the layer and adds those that have a CMakeLists.txt. A
# macro, so that the folders see the caller's scope just as add_subdirectory
# at top level would.
macro(engine_layer layer)
  engine_folder_layer(${layer} ${ARGN})
  foreach(engine_layer_folder IN ITEMS ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${engine_layer_folder}/CMakeLists.txt)
      add_subdirectory(${engine_layer_folder})
    endif()
  endforeach()
endmacro()

# engine_folder_layer(<layer> <folder>...)
#
# Gives folders, of code or of headers only, a layer other than the folder
# holding them; the targets defined in them take it too.
function(engine_folder_layer layer)
  engine_require_layer(${layer})
  foreach(folder IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH folder BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    string(REGEX REPLACE "(.)/+$" "\\1" folder "${folder}")
    set_property(GLOBAL PROPERTY "ENGINE_LAYER ${folder}" ${layer})
    set_property(GLOBAL APPEND PROPERTY ENGINE_LAYER_FOLDERS ${folder})
  endforeach()
endfunction()

# engine_target_layer(<layer> <target>...)
#
# Gives targets a layer other than their folder's.
function(engine_target_layer layer)
  engine_require_layer(${layer})
  set_property(TARGET ${ARGN} PROPERTY ENGINE_LAYER ${layer})
endfunction()

function(engine_require_layer layer)
  if(NOT layer IN_LIST ENGINE_LAYERS)
    message(FATAL_ERROR "Unknown layer '${layer}'; the layers are: ${ENGINE_LAYERS}")
  endif()
endfunction()

# engine_check_layers()
#
# Called in the top-level CMakeLists.txt: at the end of its folder, once
# every folder and every call deferred there is read, so that a target or a
# layer given after the call counts as well, stops configure at a target of
# no layer and writes the layer map (engine_layers.tsv) that the check
# reads, tab-separated, a record a line:
#
#   roots   <source tree> <build tree>
#   layers  <layer>... from the bottom
#   folder  <layer> <folder>
#   target  <name> <type> <layer> <source folder> <build folder> <built file>
#
# The built file is known only when the build is generated, hence
# file(GENERATE); an object or interface library has none.
function(engine_check_layers)
  engine_at_end(${CMAKE_SOURCE_DIR} _engine_write_layer_map)
endfunction()

function(_engine_write_layer_map)
  engine_all_targets(targets ${CMAKE_SOURCE_DIR})
  set(faults "")
  set(map "roots\t${CMAKE_SOURCE_DIR}\t${CMAKE_BINARY_DIR}\n")
  list(JOIN ENGINE_LAYERS "\t" layers)
  string(APPEND map "layers\t${layers}\n")
  get_property(folders GLOBAL PROPERTY ENGINE_LAYER_FOLDERS)
  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    get_property(layer GLOBAL PROPERTY "ENGINE_LAYER ${folder}")
    string(APPEND map "folder\t${layer}\t${folder}\n")
  endforeach()
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    engine_layer_of(layer ${target})
    get_target_property(folder ${target} SOURCE_DIR)
    if(layer STREQUAL "")
      cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE shown)
      list(APPEND faults "'${target}' (${shown}/, no layer): list its folder under a layer in CMakeLists.txt")
      continue()
    endif()
    get_target_property(built ${target} BINARY_DIR)
    set(file "")
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY)$")
      set(file "$<TARGET_FILE:${target}>")
    endif()
    string(APPEND map "target\t${target}\t${type}\t${layer}\t${folder}\t${built}\t${file}\n")
  endforeach()
  if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Targets of no layer:\n  ${text}")
  endif()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/engine_layers.tsv CONTENT "${map}")
endfunction()

# The targets defined in a folder and in every folder below it.
function(engine_all_targets out dir)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    engine_all_targets(below ${subdir})
    list(APPEND found ${below})
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# A target's layer: its own, else its folder's; every executable is a
# program. Empty where none is found.
function(engine_layer_of out target)
  get_target_property(layer ${target} ENGINE_LAYER)
  get_target_property(type ${target} TYPE)
  if(NOT layer AND type STREQUAL "EXECUTABLE")
    set(layer program)
  endif()
  if(NOT layer)
    get_target_property(folder ${target} SOURCE_DIR)
    engine_folder_layer_of(layer ${folder})
  endif()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

# A folder's layer: the one given to it or to the nearest folder holding it;
# empty where none has one.
function(engine_folder_layer_of out folder)
  while(TRUE)
    get_property(layer GLOBAL PROPERTY "ENGINE_LAYER ${folder}")
    cmake_path(GET folder PARENT_PATH parent)
    if(layer OR parent STREQUAL folder)
      break()
    endif()
    set(folder ${parent})
  endwhile()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()
