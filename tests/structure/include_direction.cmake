# Fails when a source file includes against the dependency direction:
#   platform <- app <- scene, scene/gui <- {physics <- vehicle, terrain, environment,
#   objects, cockpit, network, screens, editors} <- program
# A folder includes only the folders below it, in quotes or in angle
# brackets alike. Subsystems beside each other reach one another only through
# the seams in app/. A folder's internals (headers ending in _local.h) stay
# in the folder, the program's included. The Scene itself (app/scene.h), its
# passes and its tables are the application core's and the program's: the
# folders above app/ read what the Scene hands them instead.
# Run as: cmake -DROOT=<repository> -P include_direction.cmake

set(below_platform "")
set(below_app platform)
set(below_scene platform app)
set(below_physics platform app scene)
set(below_vehicle platform app scene physics)
foreach(side terrain environment objects cockpit network screens editors)
  set(below_${side} platform app scene)
endforeach()
set(below_plugins platform app scene)
set(ranked platform app scene physics vehicle terrain environment objects cockpit network screens editors plugins)
set(below_program ${ranked})
set(checked ${ranked} program)
# Folders an angle-bracket include may name; any other first word is a system header.
set(ours ${checked} tools tests bench fuzz resources)
# The Scene's own headers, refused above app/ (the program wires the Scene).
set(scene_headers app/scene.h app/scene_passes.h app/scene_services.h app/vehicle_table.h)

set(faults "")
foreach(folder ${checked})
  file(GLOB_RECURSE sources LIST_DIRECTORIES false
       "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.c")
  foreach(source ${sources})
    file(RELATIVE_PATH rel "${ROOT}" "${source}")
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+/")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" header "${line}")
      string(REGEX REPLACE "/.*$" "" target "${header}")
      string(STRIP "${line}" shown)
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<")
        list(FIND ours "${target}" at)
        if(at EQUAL -1)
          continue()
        endif()
      endif()
      if(target STREQUAL folder)
        continue()
      endif()
      list(FIND below_${folder} "${target}" at)
      if(at EQUAL -1)
        list(APPEND faults "${rel}: ${shown} (a folder above or beside)")
      elseif(header MATCHES "_local\\.h$")
        list(APPEND faults "${rel}: ${shown} (another folder's internals)")
      elseif(NOT folder STREQUAL "program")
        list(FIND scene_headers "${header}" at)
        if(NOT at EQUAL -1)
          list(APPEND faults "${rel}: ${shown} (the Scene's own header)")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

# The window toolkit (scene/gui/) and the model nodes (the rest of scene/)
# share the floor and include nothing of each other.
file(GLOB_RECURSE toolkit_sources LIST_DIRECTORIES false
     "${ROOT}/scene/gui/*.cpp" "${ROOT}/scene/gui/*.h" "${ROOT}/scene/gui/*.c")
file(GLOB_RECURSE model_sources LIST_DIRECTORIES false
     "${ROOT}/scene/*.cpp" "${ROOT}/scene/*.h" "${ROOT}/scene/*.c")
list(REMOVE_ITEM model_sources ${toolkit_sources})
foreach(part toolkit model)
  if(part STREQUAL "toolkit")
    set(refused "scene/[^g\"/>]|scene/g[^u]|scene/gu[^i]|scene/gui[^/]")
  else()
    set(refused "scene/gui/")
  endif()
  foreach(source ${${part}_sources})
    file(RELATIVE_PATH rel "${ROOT}" "${source}")
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${refused})")
    foreach(line ${lines})
      string(STRIP "${line}" line)
      list(APPEND faults "${rel}: ${line} (the toolkit and the model nodes apart)")
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "includes against the dependency direction:\n  ${text}")
endif()
message(STATUS "every include follows the dependency direction")
