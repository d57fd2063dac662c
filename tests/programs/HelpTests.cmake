# help.PROGRAM: every executable of ours (the game, the server, the tools, the benchmarks) answers
# --help, -h and an unknown option as tests/programs/run-help-test.sh expects. Included once all
# the folders that define programs are known.
set(HELP_TEST_RUNNER bash ${CMAKE_SOURCE_DIR}/tests/programs/run-help-test.sh)
set(help_programs bacteria bacteria-server golden-compare)
set(program_dirs tools)
if(BACTERIA_BENCH)
  list(APPEND program_dirs bench)
endif()
foreach(dir ${program_dirs})
  if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
    get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR}/${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE")
        list(APPEND help_programs ${target})
      endif()
    endforeach()
  endif()
endforeach()
foreach(program ${help_programs})
  if(TARGET ${program})
    add_test(NAME help.${program}
             COMMAND ${HELP_TEST_RUNNER} ${CMAKE_BINARY_DIR}/tests/help-out/${program} $<TARGET_FILE:${program}>)
  endif()
endforeach()
if(TARGET bacteria-server)
  add_test(NAME help.bacteria-server-admin
           COMMAND ${HELP_TEST_RUNNER} ${CMAKE_BINARY_DIR}/tests/help-out/bacteria-server-admin
                   $<TARGET_FILE:bacteria-server> admin)
endif()
