# Fails when a product folder keeps state of its own outside the run: a
# non-const variable at namespace scope, or a non-const static in a function or
# a class. A run's state belongs to the run (app/run.h), which the program
# makes when it is wired and destroys when it stops, so that nothing one run
# left reaches the next. platform/ is the machine's layer and keeps its own.
# The few that stay are listed below, each with why.
# Run as: cmake -DROOT=<repository> -P run_state.cmake
cmake_policy(SET CMP0007 NEW)

set(folders app scene physics vehicle terrain environment objects cockpit network screens editors plugins program)

# file|name|why it is not a run's state
set(allowed
  "app/run.cpp|g_part_numbers|the numbering of part types, the same for every run"
  "app/run.cpp|g_run|the one pointer to the current run"
  "app/run.cpp|g_run_lock|guards the making of the current run"
  "network/tracker_worker.cpp|g_threads_running|counts the tracker's threads, which the process runs and may outlive a run"
  "plugins/animal/animal.c|random_state|the animal plug-in's own, a library loaded and unloaded with the flocks"
)

set(faults "")
set(found_allowed "")

function(check_line rel line)
  set(name "")
  set(text "${line}")
  # Comments out, and string literals, which may hold any character.
  string(REGEX REPLACE "//.*$" "" text "${text}")
  string(REGEX REPLACE "\"([^\"\\\\]|\\\\.)*\"" "\"\"" text "${text}")
  if(text MATCHES "^[ \t]+static[ \t]")
    # A static in a function or a class.
    string(REGEX REPLACE "^[ \t]+static[ \t]+" "" decl "${text}")
  elseif(text MATCHES "^[A-Za-z_]")
    # Namespace scope (the tree does not indent a namespace's contents).
    string(REGEX REPLACE "^(static|inline|thread_local)[ \t]+" "" decl "${text}")
    string(REGEX REPLACE "^(static|inline|thread_local)[ \t]+" "" decl "${decl}")
  else()
    return()
  endif()
  string(STRIP "${decl}" decl)
  # One line, or the first of an initialiser over several.
  if(NOT decl MATCHES "(;|\\{)$" AND NOT decl MATCHES "=")
    return()
  endif()
  if(decl MATCHES "^(const|constexpr|extern|using|typedef|namespace|template|class|struct|enum|union|friend|return|static_assert|thread_local[ \t]+const|typename)[ \t;({]")
    return()
  endif()
  # The declared part: up to an initialiser.
  string(REGEX REPLACE "[ \t]*(=|\\{|;).*$" "" head "${decl}")
  # A function, not a variable.
  if(head MATCHES "\\(")
    return()
  endif()
  # A const object through a pointer to const is still a pointer that may move: only a const name is const.
  if(head MATCHES "[ \t*&]const[ \t]+[A-Za-z_][A-Za-z0-9_]*(\\[[^]]*\\])*$")
    return()
  endif()
  if(NOT head MATCHES "[ \t*&]([A-Za-z_][A-Za-z0-9_]*)(\\[[^]]*\\])*$")
    return()
  endif()
  string(REGEX REPLACE "^.*[ \t*&]([A-Za-z_][A-Za-z0-9_]*)(\\[[^]]*\\])*$" "\\1" name "${head}")
  # A keyword left at the front means it was no declaration (`else x;`, `delete p;`).
  if(head MATCHES "^(else|delete|goto|case|default|break|continue|do|co_return|throw)[ \t]")
    return()
  endif()
  set(key "${rel}|${name}")
  foreach(entry ${allowed})
    if(entry MATCHES "^([^|]*\\|[^|]*)\\|")
      if(CMAKE_MATCH_1 STREQUAL key)
        set(found_allowed ${found_allowed} "${key}" PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  string(STRIP "${line}" shown)
  string(REPLACE ";" "" shown "${shown}")
  set(faults ${faults} "${rel}: ${shown}" PARENT_SCOPE)
endfunction()

set(sources "")
foreach(folder ${folders})
  file(GLOB_RECURSE found LIST_DIRECTORIES false "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.c")
  list(APPEND sources ${found})
endforeach()

foreach(source ${sources})
  file(RELATIVE_PATH rel "${ROOT}" "${source}")
  file(STRINGS "${source}" lines REGEX "^([A-Za-z_]|[ \t]+static[ \t])")
  foreach(line ${lines})
    check_line("${rel}" "${line}")
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults count)
  string(REPLACE ";" "\n  " shown "${faults}")
  message(FATAL_ERROR "${count} pieces of state outside the run (put them in a run part, see app/run.h, or say in tests/structure/run_state.cmake why one stays):\n  ${shown}")
endif()
# An entry of the list that names nothing any more goes too.
foreach(entry ${allowed})
  if(entry MATCHES "^([^|]*\\|[^|]*)\\|")
    list(FIND found_allowed "${CMAKE_MATCH_1}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "tests/structure/run_state.cmake allows ${CMAKE_MATCH_1}, which is no longer there: take it off the list")
    endif()
  endif()
endforeach()
