# Layers: every target belongs to one, and a library links only libraries of
# its own layer and of the layers below it, so that every dependency runs
# downward. From the bottom:
#
#   platform      services over the system that use nothing of the engine
#   lower_engine  the engine libraries the stand-ins in services/ build on
#   services      stand-ins for outside components, built on the lower engine
#   upper_engine  the engine libraries that link those stand-ins, and the rest
#   program       the program, tools, tests, benchmarks, fuzz targets and
#                 the helpers that only they use
#
# A target takes the layer of the folder it is defined in (engine_layer), or
# the one engine_target_layer gives it; every executable is a program.
set(ENGINE_LAYERS platform lower_engine services upper_engine program)

# engine_layer(<layer> <folder>...)
#
# Adds each folder that has a CMakeLists.txt and gives the targets defined in
# it, and in the folders it adds, the layer. A macro, so that the folders see
# the caller's scope just as add_subdirectory at top level would.
macro(engine_layer layer)
  engine_require_layer(${layer})
  foreach(engine_layer_folder IN ITEMS ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${engine_layer_folder}/CMakeLists.txt)
      add_subdirectory(${engine_layer_folder})
      set_property(DIRECTORY ${engine_layer_folder} PROPERTY ENGINE_LAYER ${layer})
    endif()
  endforeach()
endmacro()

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
# Called once at the end of configure: walks every target's LINK_LIBRARIES and
# INTERFACE_LINK_LIBRARIES and fails configure, naming both targets, where a
# library links one of a higher layer or has no layer at all.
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
    foreach(used IN LISTS linked)
      engine_layer_of(used_layer ${used})
      list(FIND ENGINE_LAYERS "${used_layer}" used_rank)
      if(used_rank GREATER rank)
        engine_describe(used_about ${used})
        list(APPEND faults "${about} links ${used_about}, a higher layer")
      endif()
    endforeach()
  endforeach()
  if(faults)
    list(JOIN faults "\n  " text)
    string(REPLACE ";" " < " order "${ENGINE_LAYERS}")
    message(FATAL_ERROR "The layer check fails:\n  ${text}\n"
      "A library links only libraries of its own layer and of the layers below "
      "it (${order}; cmake/Layers.cmake).")
  endif()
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

# A target's layer: its own, else that of the nearest folder holding it that
# has one; every executable is a program.
function(engine_layer_of out target)
  get_target_property(layer ${target} ENGINE_LAYER)
  get_target_property(type ${target} TYPE)
  if(NOT layer AND type STREQUAL "EXECUTABLE")
    set(layer program)
  endif()
  get_target_property(dir ${target} SOURCE_DIR)
  while(NOT layer AND dir)
    get_property(layer DIRECTORY ${dir} PROPERTY ENGINE_LAYER)
    get_property(dir DIRECTORY ${dir} PROPERTY PARENT_DIRECTORY)
  endwhile()
  if(NOT layer)
    set(layer "")
  endif()
  set(${out} "${layer}" PARENT_SCOPE)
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
      get_target_property(aliased ${item} ALIASED_TARGET)
      if(aliased)
        set(item ${aliased})
      endif()
      get_target_property(imported ${item} IMPORTED)
      if(NOT imported)
        list(APPEND linked ${item})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES linked)
  set(${out} "${linked}" PARENT_SCOPE)
endfunction()
