# Test support: GoogleTest built from Debian's sources for whichever target is
# being built, the Windows tests run under Wine, and the fuzz targets.
include(CTest)

set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

include(GoogleTest)

set(PROJECT_RUNS_UNDER_WINE OFF)
if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(PROJECT_RUNS_UNDER_WINE ON)
  # One private prefix per build tree, made once by a fixture that every
  # Windows test requires.
  set(WINE_TEST_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh ${WINE_TEST_PREFIX})
  add_test(NAME wine_prefix COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-prefix.sh ${WINE_TEST_PREFIX})
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300)
endif()

# Registers a test run of a program, under Wine for the Windows build.
function(project_register_test name)
  cmake_parse_arguments(ARG "" "" "COMMAND" ${ARGN})
  add_test(NAME ${name} COMMAND ${ARG_COMMAND})
  if(PROJECT_RUNS_UNDER_WINE)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_prefix)
  endif()
endfunction()

# project_add_gtest(<name> SOURCES ... LIBRARIES ... [FIXTURES ...]): a
# GoogleTest program, whose cases wait for the named CTest fixtures.
# Natively each test case is its own CTest test; under Wine the whole program
# is one CTest test, since listing the cases would need Wine before the
# prefix exists.
function(project_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;FIXTURES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(PROJECT_RUNS_UNDER_WINE)
    project_register_test(${name} COMMAND ${name})
    if(ARG_FIXTURES)
      set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED ${ARG_FIXTURES})
    endif()
  else()
    set(properties)
    if(ARG_FIXTURES)
      set(properties PROPERTIES FIXTURES_REQUIRED "${ARG_FIXTURES}")
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                         ${properties})
  endif()
endfunction()

set(FUZZ_SECONDS 15 CACHE STRING "How long each fuzz target runs in the tests")

# project_add_fuzz_target(<name> SOURCES ... LIBRARIES ... SEEDS <dir>): a
# libFuzzer target, built and run only in the sanitizer build. The test runs
# it for FUZZ_SECONDS from the seed inputs; new inputs go to the build tree.
function(project_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "SEEDS" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT PROJECT_SANITIZE)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  set(work ${CMAKE_BINARY_DIR}/fuzz/${name}_corpus)
  file(MAKE_DIRECTORY ${work})
  add_test(NAME ${name}
           COMMAND ${name} -max_total_time=${FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
                   -print_final_stats=1 ${work} ${ARG_SEEDS})
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
endfunction()
