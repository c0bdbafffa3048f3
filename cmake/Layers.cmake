# Layers: every target belongs to one, and a library links only libraries of
# its own layer and of the layers below it, and includes only their folders,
# so that every dependency runs downward. From the bottom:
#
#   platform      services over the system that use nothing of the engine
#   lower_engine  the engine libraries the stand-ins in services/ build on
#   services      stand-ins for outside components, built on the lower engine
#   upper_engine  the engine libraries that link those stand-ins, and the rest
#   program       the program, tools, tests, benchmarks, fuzz targets and
#                 the helpers that only they use
#
# A folder takes the layer engine_layer or engine_folder_layer gives it, else
# that of the nearest folder holding it that has one. A target takes its
# folder's layer, or the one engine_target_layer gives it; every executable
# is a program.
set(ENGINE_LAYERS platform lower_engine services upper_engine program)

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
    engine_normal_path(folder "${folder}" ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL PROPERTY "ENGINE_LAYER ${folder}" ${layer})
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
# Called once at the end of configure: fails configure where a target links
# a library of a higher layer (LINK_LIBRARIES, INTERFACE_LINK_LIBRARIES;
# naming both targets), where it includes a folder of a higher layer or
# hands one to its users (INCLUDE_DIRECTORIES, INTERFACE_INCLUDE_DIRECTORIES;
# naming the target, the folder and both layers), and where a target, or a
# folder of the source tree that it includes, lies in no layer.
#
# A folder included takes the layer of the folder of the source tree that
# holds it, whatever targets keep their sources there: a folder that code of
# two layers shares is open to the lower one only once it is given that
# layer (engine_folder_layer) or its shared headers move to a folder of
# their own. A folder of the build tree takes the layer of the source folder
# at the same place, whose CMakeLists.txt writes it (the export headers).
# Folders outside both trees, the system's and the packages', stand outside
# the layers and are not checked.
#
# A target of this build that a generator expression names
# ($<TARGET_PROPERTY:x,...>, $<TARGET_FILE:x>, $<TARGET_FILE_DIR:x> ...) in
# a target's links, include folders, sources, compile definitions or
# options, or link options, its own or its users', counts as used: a higher
# one fails, naming both.
#
# The sources and headers in the folder of every target are read too: an
# #include whose path climbs out of that folder (a '..' or an absolute path,
# counted from the including file), or into the folder of another target
# nested in it, fails, naming the file and what it includes, and so does
# one that stays inside but reaches a folder of a higher layer than the
# including file's. So does a path that climbs back out of a folder it
# names ("korvat/../x.h") or out of an include folder (<../x.h>, or a
# "../x.h" not found from the including file), and a header named by a
# macro, which the check cannot follow, but for FreeType's (FT_..._H, its
# way of naming its own headers). A helper that the tests of several
# libraries share lives in testing/, or is reached through an include
# folder.
#
# The check does not see what only the compiler or the linker is told: an
# include folder given as a compile option (-I), a library given as a link
# option, a source file of another library's folder listed in a target's
# sources, an #include that goes down into a nested library's folder
# without climbing, or a symbolic link that points elsewhere. Nor does it
# see a folder named by a generator expression that names no target
# ($<CONFIG>, say), which is known only when the build is generated.
function(engine_check_layers)
  engine_all_targets(targets ${CMAKE_SOURCE_DIR})
  set(faults "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    engine_layer_of(layer ${target})
    engine_describe(about ${target})
    if(layer STREQUAL "")
      list(APPEND faults "${about}: list its folder under a layer in CMakeLists.txt")
      continue()
    endif()
    list(FIND ENGINE_LAYERS ${layer} rank)
    engine_linked_targets(linked ${target})
    engine_higher_targets(faults ${rank} "${about} links" ", a higher layer" "${linked}")
    engine_named_targets(named ${target})
    engine_higher_targets(faults ${rank} "${about} names" " in a generator expression, a higher layer" "${named}")
    engine_included_folders(folders ${target})
    foreach(folder IN LISTS folders)
      engine_include_layer(folder_layer shown ${folder})
      if(folder_layer STREQUAL "outside")
        continue()
      elseif(folder_layer STREQUAL "")
        list(APPEND faults "${about} includes ${shown}, a folder of no layer: list it under a layer in CMakeLists.txt")
        continue()
      endif()
      list(FIND ENGINE_LAYERS ${folder_layer} folder_rank)
      if(folder_rank GREATER rank)
        list(APPEND faults "${about} includes ${shown} (${folder_layer}), a higher layer")
      endif()
    endforeach()
  endforeach()
  engine_include_faults(include_faults "${targets}")
  list(APPEND faults ${include_faults})
  if(faults)
    list(JOIN faults "\n  " text)
    string(REPLACE ";" " < " order "${ENGINE_LAYERS}")
    message(FATAL_ERROR "The layer check fails:\n  ${text}\n"
      "A library links only libraries, and includes only folders, of its own "
      "layer and of the layers below it (${order}; cmake/Layers.cmake).")
  endif()
endfunction()

# The faults of the #include lines in the folders of the targets: a path
# that leaves the folder (for another's nested in it too), or that reaches
# a folder of a higher layer than the including file's. A folder holding
# another target's folder leaves that one's files to it; the build tree is
# not read.
function(engine_include_faults out targets)
  set(folders "")
  foreach(target IN LISTS targets)
    get_target_property(folder ${target} SOURCE_DIR)
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(faults "")
  foreach(folder IN LISTS folders)
    file(GLOB_RECURSE files LIST_DIRECTORIES false
      ${folder}/*.h ${folder}/*.hh ${folder}/*.hpp ${folder}/*.inc
      ${folder}/*.c ${folder}/*.cc ${folder}/*.cpp ${folder}/*.cxx)
    foreach(file IN LISTS files)
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${file}" built)
      if(built)
        continue()
      endif()
      # Only lines that can climb: a '..' or an absolute path; and those
      # that name the header by a macro.
      file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include([ \t]*[<\"](/|[^>\"]*\\.\\.)|[ \t]+[A-Za-z_])")
      if(NOT lines)
        continue()
      endif()
      engine_owning_folder(owner ${file} "${folders}")
      if(owner STREQUAL folder)
        engine_file_include_faults(found ${file} ${folder} "${folders}" "${lines}")
        list(APPEND faults ${found})
      endif()
    endforeach()
  endforeach()
  set(${out} "${faults}" PARENT_SCOPE)
endfunction()

# The innermost of the folders that holds the file.
function(engine_owning_folder out file folders)
  set(owner "")
  foreach(folder IN LISTS folders)
    string(LENGTH "${folder}" length)
    string(LENGTH "${owner}" owner_length)
    cmake_path(IS_PREFIX folder "${file}" inside)
    if(inside AND length GREATER owner_length)
      set(owner ${folder})
    endif()
  endforeach()
  set(${out} "${owner}" PARENT_SCOPE)
endfunction()

# The faults of one file's #include lines (those that can climb) in
# `folder`, one of the target folders `folders`.
function(engine_file_include_faults out file folder folders lines)
  cmake_path(GET file PARENT_PATH here)
  engine_folder_layer_of(here_layer ${here})
  list(FIND ENGINE_LAYERS "${here_layer}" here_rank)
  file(RELATIVE_PATH shown_file ${CMAKE_SOURCE_DIR} ${file})
  file(RELATIVE_PATH shown_folder ${CMAKE_SOURCE_DIR} ${folder})
  set(about "'${shown_file}' (${shown_folder}/, ${here_layer})")
  set(faults "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
      set(macro ${CMAKE_MATCH_1})
      if(NOT macro MATCHES "^FT_[A-Z0-9_]+_H$")
        list(APPEND faults "${about} includes ${macro}, a header named by a macro, which the check cannot follow")
      endif()
      continue()
    endif()
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"].*" "\\1;\\2" parts "${line}")
    list(GET parts 0 opening)
    list(GET parts 1 path)
    engine_climbs_back(back "${path}")
    if(back)
      list(APPEND faults "${about} includes ${path}, which climbs back out of a folder it names")
      continue()
    endif()
    engine_normal_path(reached "${path}" ${here})
    if(path MATCHES "^\\.\\./" AND (opening STREQUAL "<" OR NOT EXISTS "${reached}"))
      list(APPEND faults "${about} includes ${path}, which climbs out of an include folder")
      continue()
    endif()
    engine_owning_folder(owner ${reached} "${folders}")
    if(NOT owner STREQUAL folder)
      list(APPEND faults "${about} includes ${path}, which leaves its library's folder")
      continue()
    endif()
    cmake_path(GET reached PARENT_PATH there)
    engine_folder_layer_of(there_layer ${there})
    list(FIND ENGINE_LAYERS "${there_layer}" there_rank)
    if(here_rank GREATER -1 AND there_rank GREATER here_rank)
      list(APPEND faults "${about} includes ${path} (${there_layer}), a higher layer")
    endif()
  endforeach()
  set(${out} "${faults}" PARENT_SCOPE)
endfunction()

# Whether a path climbs back out of a folder it names: a '..' after a name.
function(engine_climbs_back out path)
  string(REPLACE "/" ";" segments "${path}")
  set(named FALSE)
  set(back FALSE)
  foreach(segment IN LISTS segments)
    if(segment STREQUAL "..")
      if(named)
        set(back TRUE)
      endif()
    elseif(NOT segment STREQUAL "." AND NOT segment STREQUAL "")
      set(named TRUE)
    endif()
  endforeach()
  set(${out} ${back} PARENT_SCOPE)
endfunction()

# Appends to the list 'faults_var' a line "<head> <used><tail>" for each
# of 'used_targets' that sits in a layer above 'rank'.
macro(engine_higher_targets faults_var rank head tail used_targets)
  foreach(_used IN ITEMS ${used_targets})
    engine_layer_of(_used_layer ${_used})
    list(FIND ENGINE_LAYERS "${_used_layer}" _used_rank)
    if(_used_rank GREATER ${rank})
      engine_describe(_used_about ${_used})
      list(APPEND ${faults_var} "${head} ${_used_about}${tail}")
    endif()
  endforeach()
endmacro()

# Appends 'item' to the list 'list_var' as the target it aliases, unless it
# is imported: only the engine's own targets sit in a layer.
macro(engine_append_own_target list_var item)
  get_target_property(_aliased ${item} ALIASED_TARGET)
  if(_aliased)
    set(_own ${_aliased})
  else()
    set(_own ${item})
  endif()
  get_target_property(_imported ${_own} IMPORTED)
  if(NOT _imported)
    list(APPEND ${list_var} ${_own})
  endif()
endmacro()

# The targets of this build that generator expressions in a target's
# properties name ($<TARGET_FILE:x>, $<TARGET_PROPERTY:x,...> ...), other
# than the target itself.
function(engine_named_targets out target)
  set(named "")
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES
      SOURCES INTERFACE_SOURCES COMPILE_DEFINITIONS INTERFACE_COMPILE_DEFINITIONS COMPILE_OPTIONS
      INTERFACE_COMPILE_OPTIONS LINK_OPTIONS INTERFACE_LINK_OPTIONS)
    get_target_property(value ${target} ${property})
    if(NOT value)
      continue()
    endif()
    string(REGEX MATCHALL "\\$<TARGET_[A-Z_]+:[^,>]+" expressions "${value}")
    foreach(expression IN LISTS expressions)
      string(REGEX REPLACE "^[^:]*:" "" item "${expression}")
      if(item STREQUAL target OR NOT TARGET "${item}")
        continue()
      endif()
      engine_append_own_target(named ${item})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES named)
  set(${out} "${named}" PARENT_SCOPE)
endfunction()

# 'target' (folder/, layer), for the check's messages.
function(engine_describe out target)
  get_target_property(folder ${target} SOURCE_DIR)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${folder})
  engine_layer_of(layer ${target})
  if(layer STREQUAL "")
    set(layer "no layer")
  endif()
  set(${out} "'${target}' (${folder}/, ${layer})" PARENT_SCOPE)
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
  engine_normal_path(folder "${folder}" ${CMAKE_SOURCE_DIR})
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

# The layer of a folder a target includes ('outside' for one outside the
# source and build trees), and the folder as the check's messages show it.
function(engine_include_layer out shown_out folder)
  cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${folder}" NORMALIZE in_build)
  cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${folder}" NORMALIZE in_source)
  set(shown ${folder})
  if(in_source)
    file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${folder})
  endif()
  set(${shown_out} ${shown} PARENT_SCOPE)
  if(in_build)
    file(RELATIVE_PATH place ${CMAKE_BINARY_DIR} ${folder})
    set(folder ${CMAKE_SOURCE_DIR}/${place})
  elseif(NOT in_source)
    set(${out} outside PARENT_SCOPE)
    return()
  endif()
  engine_folder_layer_of(layer ${folder})
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

# The folders a target includes and hands to its users, absolute. A folder
# under a condition ($<$<CONFIG:Debug>:dir>) is checked as if the condition
# held, one for the build ($<BUILD_INTERFACE:dir>) as it is; those for an
# install, and folders named by any other generator expression (known only
# when the build is generated), are left out.
function(engine_included_folders out target)
  get_target_property(base ${target} SOURCE_DIR)
  set(folders "")
  foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
    get_target_property(items ${target} ${property})
    if(NOT items)
      continue()
    endif()
    # A list inside a generator expression comes apart at its ';': the
    # pieces are joined again until its brackets close.
    set(item "")
    foreach(piece IN LISTS items)
      if(item STREQUAL "")
        set(item "${piece}")
      else()
        string(APPEND item ";${piece}")
      endif()
      string(REGEX MATCHALL "\\$<" opened "${item}")
      string(REGEX MATCHALL ">" closed "${item}")
      list(LENGTH opened opened)
      list(LENGTH closed closed)
      if(opened GREATER closed)
        continue()
      endif()
      engine_unwrap_folder(named "${item}")
      foreach(folder IN LISTS named)
        if(NOT folder STREQUAL "" AND NOT folder MATCHES "\\$<")
          engine_normal_path(folder "${folder}" ${base})
          list(APPEND folders "${folder}")
        endif()
      endforeach()
      set(item "")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(${out} "${folders}" PARENT_SCOPE)
endfunction()

# What a folder item names in the build: the value of $<BUILD_INTERFACE:x>,
# $<1:x> and $<condition:x>, in turn; nothing for $<INSTALL_INTERFACE:x> and
# $<0:x>; any other expression as it is.
function(engine_unwrap_folder out item)
  while(item MATCHES "^\\$<(.*)>$")
    set(inner "${CMAKE_MATCH_1}")
    engine_expression_head(colon "${inner}")
    if(colon EQUAL -1)
      break()
    endif()
    string(SUBSTRING "${inner}" 0 ${colon} head)
    math(EXPR colon "${colon} + 1")
    string(SUBSTRING "${inner}" ${colon} -1 value)
    if(head MATCHES "^(INSTALL_INTERFACE|0)$")
      set(item "")
    elseif(head MATCHES "^(BUILD_INTERFACE|BUILD_LOCAL_INTERFACE|1)$" OR head MATCHES "^\\$<")
      set(item "${value}")
    else()
      break()
    endif()
  endwhile()
  set(${out} "${item}" PARENT_SCOPE)
endfunction()

# Where the ':' that ends a generator expression's head stands in its inside
# (what lies between '$<' and the last '>'), past any expression nested in
# the head; -1 where there is none.
function(engine_expression_head out inner)
  string(LENGTH "${inner}" length)
  set(depth 0)
  set(at 0)
  while(at LESS length)
    string(SUBSTRING "${inner}" ${at} 2 two)
    string(SUBSTRING "${inner}" ${at} 1 one)
    if(two STREQUAL "$<")
      math(EXPR depth "${depth} + 1")
      math(EXPR at "${at} + 1")
    elseif(one STREQUAL ">")
      math(EXPR depth "${depth} - 1")
    elseif(one STREQUAL ":" AND depth EQUAL 0)
      set(${out} ${at} PARENT_SCOPE)
      return()
    endif()
    math(EXPR at "${at} + 1")
  endwhile()
  set(${out} -1 PARENT_SCOPE)
endfunction()

# An absolute path without '.', '..' or a trailing '/'; a relative one is
# taken from base.
function(engine_normal_path out path base)
  cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY "${base}" NORMALIZE)
  string(REGEX REPLACE "(.)/+$" "\\1" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# The targets of this build that a target links, privately or for its users.
# Outside (imported) targets and plain library names have no layer and are
# left out.
function(engine_linked_targets out target)
  set(linked "")
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(items ${target} ${property})
    foreach(item IN LISTS items)
      # A link under a condition ($<LINK_ONLY:x>, a private link as users see
      # it, or $<$<CONFIG:Debug>:x>) is checked as if it always held; a link
      # made from another folder carries that folder's id (x::@(id)), or is
      # a marker of its own.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" item "${item}")
      string(REGEX REPLACE "^\\$<\\$<[^>]*>:(.+)>$" "\\1" item "${item}")
      string(REGEX REPLACE "::@\\(.*\\)$" "" item "${item}")
      if(NOT item OR item MATCHES "^::@" OR NOT TARGET "${item}")
        continue()
      endif()
      engine_append_own_target(linked ${item})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES linked)
  set(${out} "${linked}" PARENT_SCOPE)
endfunction()
