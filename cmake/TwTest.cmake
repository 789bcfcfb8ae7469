find_package(GTest REQUIRED)
include(GoogleTest)

# tw_add_test(NAME SOURCES ... LIBS ... LABELS ... [ENVIRONMENT ...]): one GoogleTest program, its cases
# registered with CTest one by one under the given labels (unit, sim, x11, gui, db, slow, tsan).
function(tw_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_LIST ${name}_TESTS)
  # Discovery's PROPERTIES flattens a list of labels into stray property names, so the labels (and the
  # environment) are set by a file that CTest reads after the discovered tests are known.
  set(props "LABELS \"${T_LABELS}\"")
  if(T_ENVIRONMENT)
    string(APPEND props " ENVIRONMENT \"${T_ENVIRONMENT}\"")
  endif()
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_props.cmake)
  file(WRITE ${include_file} "set_tests_properties(\${${name}_TESTS} PROPERTIES ${props})\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
