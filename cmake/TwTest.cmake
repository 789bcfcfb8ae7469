find_package(GTest REQUIRED)
include(GoogleTest)

# Every test program's private runtime folder (see the source).
add_library(tw_test_runtime OBJECT ${PROJECT_SOURCE_DIR}/tests/support/PrivateRuntimeFolder.cpp)
target_link_libraries(tw_test_runtime PRIVATE GTest::gtest)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/test-locks)

# The build target of a label (tw_tests_LABEL), which builds what the label's tests run.
function(tw_label_needs label)
  if(NOT TARGET tw_tests_${label})
    add_custom_target(tw_tests_${label})
  endif()
  if(ARGN)
    add_dependencies(tw_tests_${label} ${ARGN})
  endif()
endfunction()

# tw_add_test(NAME SOURCES ... LIBS ... LABELS ... [ENVIRONMENT ...]): one GoogleTest program, its cases
# registered with CTest one by one under the given labels (unit, sim, x11, gui, db, slow, tsan).
function(tw_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_property(GLOBAL APPEND PROPERTY TW_TEST_PROGRAMS ${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} tw_test_runtime GTest::gmock GTest::gtest_main)
  # Locks that test processes share (one display's input) live in the build's own folder.
  target_compile_definitions(${name} PRIVATE TW_TEST_LOCK_FOLDER="${PROJECT_BINARY_DIR}/test-locks")
  # One build target per label, so a run of one label builds only the programs it runs.
  foreach(label IN LISTS T_LABELS)
    tw_label_needs(${label} ${name})
  endforeach()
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

# tw_add_script_test(NAME LABEL COMMAND ... NEEDS ...): a test that runs a script on the programs it needs,
# which the label's target builds.
function(tw_add_script_test name label)
  cmake_parse_arguments(T "" "" "COMMAND;NEEDS" ${ARGN})
  add_test(NAME ${name} COMMAND ${T_COMMAND})
  set_tests_properties(${name} PROPERTIES LABELS ${label})
  tw_label_needs(${label} ${T_NEEDS})
endfunction()
