# nv_add_fuzzer(name SOURCES a.cpp LIBS lib CORPUS dir [SECONDS n] [DICT file]):
# a libFuzzer program plus a short run of it as a test (default 20 seconds).
# CORPUS is a folder of seed inputs in the source tree; DICT a dictionary of
# tokens that the mutations insert.
function(nv_add_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS;SECONDS;DICT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 20)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  set(work ${CMAKE_BINARY_DIR}/fuzz/${name}-corpus)
  set(dict "")
  if(ARG_DICT)
    set(dict -dict=${ARG_DICT})
  endif()
  add_test(NAME ${name}.short_run
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
            $<TARGET_FILE:${name}> -max_total_time=${ARG_SECONDS} -timeout=10 -rss_limit_mb=2048
            -print_final_stats=1 ${dict} ${work} ${ARG_CORPUS})
  set_tests_properties(${name}.short_run PROPERTIES TIMEOUT 300
    FIXTURES_REQUIRED ${name}.corpus)
  add_test(NAME ${name}.make_corpus COMMAND ${CMAKE_COMMAND} -E make_directory ${work})
  set_tests_properties(${name}.make_corpus PROPERTIES FIXTURES_SETUP ${name}.corpus)
endfunction()
