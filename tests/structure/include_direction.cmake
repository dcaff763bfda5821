# Fails when a source file includes a header of a folder above its own.
# Dependencies run one way:
#   platform <- app <- scene, scene/gui <- {physics <- vehicle, terrain, environment,
#   objects, cockpit, network, screens, editors} <- the program
# The program (app/main.cpp and program/, which wires every subsystem
# together) stands on top and may include anything. Subsystems beside each
# other reach one another only through the seams in app/.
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

set(faults "")
foreach(folder ${ranked})
  file(GLOB_RECURSE sources LIST_DIRECTORIES false
       "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.c")
  foreach(source ${sources})
    file(RELATIVE_PATH rel "${ROOT}" "${source}")
    if(rel STREQUAL "app/main.cpp")
      continue()
    endif()
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*$" "\\1" target "${line}")
      if(target STREQUAL folder)
        continue()
      endif()
      list(FIND below_${folder} "${target}" at)
      if(at EQUAL -1)
        string(STRIP "${line}" line)
        list(APPEND faults "${rel}: ${line}")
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
