# The program's resources: every file resources/<type>/<number>.<ext> and the
# string table resources/strings.txt are compiled into the program, found at
# run time by type name and number (platform/resources.h).
#
# Included from a CMakeLists.txt it defines quorlan_add_resources(<target>);
# run with cmake -P it writes the generated source (RES_DIR, OUT).
# The bytes are pulled in with the assembler's .incbin, so large pictures
# cost no compile time; each file's hash is written into the source so that a
# changed file always gives a changed object, also through ccache.

function(quorlan_resource_files dir out)
  if(CMAKE_SCRIPT_MODE_FILE)
    file(GLOB_RECURSE all RELATIVE ${dir} ${dir}/*)
  else()
    file(GLOB_RECURSE all CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/*)
  endif()
  set(files)
  foreach(f ${all})
    if(f STREQUAL "strings.txt" OR f MATCHES "^[A-Za-z]+/[0-9]+(\\.[A-Za-z0-9]+)?$")
      list(APPEND files ${f})
    endif()
  endforeach()
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(quorlan_add_resources target)
  set(dir ${PROJECT_SOURCE_DIR}/resources)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/generated/resources_data.cpp)
  quorlan_resource_files(${dir} files)
  set(deps)
  foreach(f ${files})
    list(APPEND deps ${dir}/${f})
  endforeach()
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DRES_DIR=${dir} -DOUT=${out} -P ${PROJECT_SOURCE_DIR}/cmake/resources.cmake
    DEPENDS ${deps} ${PROJECT_SOURCE_DIR}/cmake/resources.cmake
    COMMENT "Embedding program resources"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED OUT)
  quorlan_resource_files(${RES_DIR} files)
  set(src "// Generated from resources/ by cmake/resources.cmake; do not edit.\n")
  string(APPEND src "#include \"platform/resources_local.h\"\n\n")
  set(table "")
  set(n 0)
  foreach(f ${files})
    file(SHA256 ${RES_DIR}/${f} hash)
    if(f STREQUAL "strings.txt")
      set(type "STRINGS")
      set(id 0)
    else()
      string(REGEX REPLACE "^([A-Za-z]+)/([0-9]+).*$" "\\1" type ${f})
      string(REGEX REPLACE "^([A-Za-z]+)/([0-9]+).*$" "\\2" id ${f})
      string(TOUPPER ${type} type)
    endif()
    set(sym "quorlan_resource_${n}")
    string(APPEND src "// ${f} sha256 ${hash}\n")
    string(APPEND src "__asm__(\".section .rodata\\n.balign 16\\n.globl ${sym}\\n.hidden ${sym}\\n${sym}:\\n")
    string(APPEND src ".incbin \\\"${RES_DIR}/${f}\\\"\\n.globl ${sym}_end\\n.hidden ${sym}_end\\n${sym}_end:\\n.byte 0\\n.previous\");\n")
    string(APPEND src "extern \"C\" const unsigned char ${sym}[];\nextern \"C\" const unsigned char ${sym}_end[];\n")
    string(APPEND table "    {\"${type}\", ${id}, ${sym}, ${sym}_end},\n")
    math(EXPR n "${n} + 1")
  endforeach()
  string(APPEND src "\nconst ResourceEntry kResourceTable[] = {\n${table}    {nullptr, 0, nullptr, nullptr},\n};\n")
  string(APPEND src "const size_t kResourceCount = ${n};\n")
  # Write only on change, so an unchanged table does not rebuild.
  set(old "")
  if(EXISTS ${OUT})
    file(READ ${OUT} old)
  endif()
  if(NOT old STREQUAL src)
    file(WRITE ${OUT} "${src}")
  endif()
endif()
