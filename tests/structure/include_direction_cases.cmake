# Runs include_direction.cmake over small scratch trees: a tree that keeps
# the direction passes, and each kind of fault fails with its own line.
# Run as: cmake -DSCRATCH=<empty folder> -P include_direction_cases.cmake

cmake_minimum_required(VERSION 3.25)
set(check "${CMAKE_CURRENT_LIST_DIR}/include_direction.cmake")

# case name | file | its include line | expected fault text ("" : passes)
set(cases
  "downward|scene/a.cpp|#include \"app/scene_proxy.h\"|"
  "own internals|terrain/a.cpp|#include \"terrain/terrain_local.h\"|"
  "system header|app/a.cpp|#include <sys/stat.h>|"
  "program takes the Scene|program/a.cpp|#include \"app/scene.h\"|"
  "quoted upward|scene/a.cpp|#include \"terrain/terrain.h\"|scene/a.cpp: #include \"terrain/terrain.h\" (a folder above or beside)"
  "angle upward|scene/a.cpp|#include <terrain/terrain.h>|scene/a.cpp: #include <terrain/terrain.h> (a folder above or beside)"
  "beside|cockpit/a.cpp|#include <screens/screens.h>|cockpit/a.cpp: #include <screens/screens.h> (a folder above or beside)"
  "other internals|app/a.cpp|#include \"platform/speech_local.h\"|app/a.cpp: #include \"platform/speech_local.h\" (another folder's internals)"
  "program internals|program/a.cpp|#include <vehicle/vehicle_local.h>|program/a.cpp: #include <vehicle/vehicle_local.h> (another folder's internals)"
  "the Scene|screens/a.cpp|#include \"app/scene.h\"|screens/a.cpp: #include \"app/scene.h\" (the Scene's own header)"
  "scene passes|vehicle/a.h|#include \"app/scene_passes.h\"|vehicle/a.h: #include \"app/scene_passes.h\" (the Scene's own header)"
  "vehicle table|cockpit/a.cpp|#include <app/vehicle_table.h>|cockpit/a.cpp: #include <app/vehicle_table.h> (the Scene's own header)")

set(failed "")
set(n 0)
foreach(entry ${cases})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 file)
  list(GET parts 2 line)
  list(LENGTH parts count)
  set(expected "")
  if(count GREATER 3)
    list(GET parts 3 expected)
  endif()
  math(EXPR n "${n} + 1")
  set(root "${SCRATCH}/case${n}")
  file(REMOVE_RECURSE "${root}")
  file(WRITE "${root}/${file}" "${line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${check}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expected STREQUAL "")
    if(NOT result EQUAL 0)
      list(APPEND failed "${name}: refused a good include:\n${err}")
    endif()
  else()
    string(FIND "${err}" "${expected}" at)
    if(result EQUAL 0 OR at EQUAL -1)
      list(APPEND failed "${name}: expected the fault '${expected}', got:\n${err}")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE "${SCRATCH}")

if(failed)
  list(JOIN failed "\n" text)
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "${n} include cases judged as expected")
