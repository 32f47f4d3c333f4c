include(GoogleTest)
# Plug-in modules built for the tests only; kept out of bin/, which ships.
set(NV_TEST_MODULES_DIR ${CMAKE_BINARY_DIR}/tests/modules)
# nv_add_gtest(name SOURCES a.cpp b.cpp LIBS lib1 lib2): one GoogleTest program
# whose cases are registered with CTest when the tests run.
function(nv_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} nvtestsupport GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  nv_target_warnings(${name})
  # One variable per property: gtest_discover_tests splits a list value into
  # separate properties, which would drop every variable after the first.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "NV_BIN_DIR=${NV_BIN_DIR}"
               ENVIRONMENT_MODIFICATION "NV_FIXTURES_DIR=set:${PROJECT_SOURCE_DIR}/tests/fixtures")
endfunction()
