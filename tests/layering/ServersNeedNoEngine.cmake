# Fails when building a server (TARGETS, by their ninja names) needs the engine, the game, the
# platform layer or a tool drawn with them, or when a server's binary loads SDL: the services
# build and run on a machine without either, and a change of the game rebuilds no server.
# Usage: cmake -DBUILD_DIR=<build dir> -DSOURCE_DIR=<source dir> "-DTARGETS=a;b" -DNINJA=<ninja>
#        "-DBINARIES=<file>;..." -P ServersNeedNoEngine.cmake
set(found "")
foreach(target ${TARGETS})
  execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t inputs ${target}
                  OUTPUT_VARIABLE inputs RESULT_VARIABLE failed ERROR_VARIABLE why)
  if(failed)
    message(FATAL_ERROR "ninja cannot list what ${target} is built from: ${why}")
  endif()
  string(REPLACE "\n" ";" inputs "${inputs}")
  foreach(input ${inputs})
    if(input MATCHES "^${SOURCE_DIR}/(engine|game|platform|tools)/" OR input MATCHES "(^|/)(bin/item-art|libbacteria_(engine|game|platform|item_art)\\.a)$")
      string(APPEND found "  ${target} is built from ${input}\n")
    endif()
  endforeach()
endforeach()
foreach(binary ${BINARIES})
  execute_process(COMMAND readelf -d ${binary} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "readelf cannot read ${binary}")
  endif()
  if(dynamic MATCHES "NEEDED[^\n]*SDL")
    string(APPEND found "  ${binary} loads SDL\n")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "The servers' build must need neither the engine nor SDL:\n${found}")
endif()
