# voska_test(<name> SOURCES <files...> LIBS <targets...> [KIND <kind>])
# Builds one GoogleTest executable, linked with the shared test support (testing/), and
# registers each of its tests with CTest, labelled "end_to_end" for the executables named
# e2e_* (tests/) and "unit" for the others, so that a run can pick either (ctest -L unit); the
# target `unit_tests` builds the unit tests alone. KIND names a kind of test within its label: the
# browser tests' KIND browser labels them "end_to_end_browser", which ctest -L browser selects
# and ctest -L end_to_end still does (-L takes a regular expression; one label, because a list
# of labels does not survive the test discovery's script).
function(voska_test name)
  cmake_parse_arguments(ARG "" "KIND" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} testing GTest::gtest GTest::gtest_main GTest::gmock)
  if(name MATCHES "^e2e_")
    set(label end_to_end)
  else()
    set(label unit)
    # `unit_tests` builds every unit test and nothing else (scripts/sanitize runs only those).
    if(NOT TARGET unit_tests)
      add_custom_target(unit_tests)
    endif()
    add_dependencies(unit_tests ${name})
  endif()
  if(ARG_KIND)
    string(APPEND label _${ARG_KIND})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       PROPERTIES LABELS ${label}
                                  ENVIRONMENT "VOSKA_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
                                  ENVIRONMENT_MODIFICATION "VOSKA_BINARY_DIR=set:${PROJECT_BINARY_DIR}")
endfunction()

# voska_bench(<name> SOURCES <files...> LIBS <targets...>)
function(voska_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
