# Run by ctest before the tests (see suite_test in CMakeLists.txt): lists the test suites of
# one test executable and adds one ctest test per suite, which runs every test of that
# suite in one process (--gtest_filter=<suite>.*). One process per suite rather than per test
# saves starting the executable (and, in the sanitizer build, its instrumented start-up) for
# each of some two thousand tests; the tests of a suite share a fixture class and run in
# order, as GoogleTest runs them anyway.
#   TEST_EXECUTABLE  the test executable
#   TEST_PREFIX      prefix of the ctest names ("common:" ...), so suites of two
#                    executables never share a name
#   TEST_TIMEOUT     seconds a suite may take
#   WINDOW_MANAGER   the script that runs a program on a virtual X display with a window
#                    manager: suites named WindowManager* run through it, on that display
if(NOT EXISTS "${TEST_EXECUTABLE}")
  add_test("${TEST_PREFIX}NOT_BUILT" "${TEST_EXECUTABLE}")
  return()
endif()
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  # The executable could not even list its tests: one failing test says so.
  add_test("${TEST_PREFIX}LIST_FAILED" "${TEST_EXECUTABLE}" --gtest_list_tests)
  return()
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite line starts in the first column: "Suite." or "Prefix/Suite.  # TypeParam = ...".
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "^WindowManager")
      add_test("${TEST_PREFIX}${suite}" bash "${WINDOW_MANAGER}" "${TEST_EXECUTABLE}" "--gtest_filter=${suite}.*")
      # 77: the display or the window manager is missing outside scripts/test.sh.
      set_tests_properties("${TEST_PREFIX}${suite}" PROPERTIES
        TIMEOUT "${TEST_TIMEOUT}" SKIP_RETURN_CODE 77)
    else()
      add_test("${TEST_PREFIX}${suite}" "${TEST_EXECUTABLE}" "--gtest_filter=${suite}.*")
      set_tests_properties("${TEST_PREFIX}${suite}" PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        TIMEOUT "${TEST_TIMEOUT}")
    endif()
  endif()
endforeach()
