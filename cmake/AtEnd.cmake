# engine_at_end(<folder> <command>)
#
# Calls <command>, with no arguments, when the end of <folder> (the folder
# being read, or one holding it) is reached: after every call deferred to
# that end, which may still define targets or register tests, however late
# it was deferred. Each command is called once, in the order first asked.
include_guard(GLOBAL)

function(engine_at_end folder command)
  get_property(commands DIRECTORY ${folder} PROPERTY ENGINE_AT_END)
  if(NOT commands)
    cmake_language(DEFER DIRECTORY ${folder} CALL _engine_run_at_end)
  endif()
  if(NOT command IN_LIST commands)
    set_property(DIRECTORY ${folder} APPEND PROPERTY ENGINE_AT_END ${command})
  endif()
endfunction()

# Calls still deferred to the folder's end run first: this one defers
# itself again behind them.
function(_engine_run_at_end)
  cmake_language(DEFER GET_CALL_IDS pending)
  if(pending)
    cmake_language(DEFER CALL _engine_run_at_end)
    return()
  endif()
  get_property(commands DIRECTORY PROPERTY ENGINE_AT_END)
  foreach(command IN LISTS commands)
    cmake_language(CALL ${command})
  endforeach()
endfunction()
