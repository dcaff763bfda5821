# quorlan_library(<name> [DEPENDS <our libraries>] [SYSTEM <system targets>])
# Builds every .cpp/.c of the calling folder into one static library. The
# repository root is the include path, so other folders write
# #include "physics/physics.h"; headers ending in _local.h are internal.
function(quorlan_library name)
  cmake_parse_arguments(A "" "" "DEPENDS;SYSTEM;PUBLIC_SYSTEM" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  # main.cpp is the program's entry point, built into the program, not the library.
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPENDS} ${A_PUBLIC_SYSTEM} PRIVATE ${A_SYSTEM})
  quorlan_warnings(${name})
  target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions>)
endfunction()

function(quorlan_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wmissing-declarations)
  if(QUORLAN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
