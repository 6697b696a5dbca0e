# Run by ctest before the tests (see suite_test in CMakeLists.txt): lists the test suites of
# one test executable and adds a ctest test for a few neighbouring suites at a time, which
# runs every test of them in one process (--gtest_filter=<suite>.*:<suite>.*). Starting the
# executable (in the sanitizer build, its instrumented start-up) costs more than many a
# small suite's tests, so small suites share a process: a group takes up to
# SUITES_PER_PROCESS suites and is closed early once it holds TESTS_PER_PROCESS tests, so a
# large suite does not hold up small ones behind it. The test is named after its suites
# ("common:DbTest+Lookups"), so `ctest -R Lookups` still finds it; a single test runs with the
# executable's --gtest_filter. The tests of one process run in order, as GoogleTest runs
# them anyway; every executable also passes run whole, in one process.
#   TEST_EXECUTABLE  the test executable
#   TEST_PREFIX      prefix of the ctest names ("common:" ...), so suites of two
#                    executables never share a name
#   TEST_TIMEOUT     seconds a suite may take
#   WINDOW_MANAGER   the script that runs a program on a virtual X display with a window
#                    manager: suites named WindowManager* run through it, on that display
#   SCREENS          a folder of offscreen screen descriptions (<width>x<height>.json): suites
#                    named WindowFit* run once on each screen, as "<suite>@<width>x<height>";
#                    suites named TwoScreens* run on the two screens of its folder two/
#   LOCALE_SUITES    the file that names the suites that read, judge, store or print numbers and
#                    dates (LocaleSuites.cmake): besides their run in the C locale they run once
#                    under each of its locales, grouped as above, as "<suites>@de_DE" with
#                    SUITE_TEST_LOCALE=de_DE.UTF-8 (test/support/TestMain.cpp), without the
#                    tests its TEST_LOCALE_LEAVE_OUT names; the suites its TEST_DATE_LOCALE_SUITES
#                    names run once more under each of its TEST_DATE_LOCALES, all of one
#                    executable in one process ("YearFirstDates@ja_JP"); of the suites its
#                    TEST_LOCALE_ONLY names, only the tests it names run under the locales
# Tests named *Screenshot* only take pictures for people to look at: scripts/screenshots.sh
# runs them; ctest leaves them out.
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
set(SUITES_PER_PROCESS 4)
set(NOT_PICTURES "-*.*Screenshot*")
file(GLOB screen_files "${SCREENS}/*.json")
set(TESTS_PER_PROCESS 16)
include("${LOCALE_SUITES}")
list(JOIN TEST_LOCALE_SUITES "|" locale_suites_pattern)
set(NOT_UNDER_LOCALES "${NOT_PICTURES}")
foreach(left_out IN LISTS TEST_LOCALE_LEAVE_OUT)
  string(APPEND NOT_UNDER_LOCALES ":${left_out}")
endforeach()
set(locale_suites_pattern "^([^/]*/)?(${locale_suites_pattern})$")
# Suites of which only some tests read, judge, store or print a number or a date: under the
# locales they run those tests alone (TEST_LOCALE_ONLY: "<suite>.<test pattern>").
set(locale_only_suites "")
foreach(only IN LISTS TEST_LOCALE_ONLY)
  string(REGEX REPLACE "\\..*" "" only_suite "${only}")
  list(APPEND locale_only_suites "${only_suite}")
endforeach()
list(JOIN TEST_DATE_LOCALE_SUITES "|" date_suites_pattern)
set(date_suites_pattern "^([^/]*/)?(${date_suites_pattern})$")
set(date_filters "")

# Adds the open group as one test, and empties it.
macro(add_suite_group)
  if(group_suites)
    list(JOIN group_suites "+" group_name)
    list(JOIN group_filters ":" group_filter)
    add_test("${TEST_PREFIX}${group_name}" "${TEST_EXECUTABLE}" "--gtest_filter=${group_filter}${NOT_PICTURES}")
    set_tests_properties("${TEST_PREFIX}${group_name}" PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      TIMEOUT "${TEST_TIMEOUT}")
  endif()
  set(group_suites "")
  set(group_filters "")
  set(group_tests 0)
endmacro()

# Adds the test "<name>@<locale without its character map>" that runs `filter` under `locale`.
function(add_locale_test name filter locale)
  string(REGEX REPLACE "\\..*" "" locale_short "${locale}")
  add_test("${TEST_PREFIX}${name}@${locale_short}" "${TEST_EXECUTABLE}"
           "--gtest_filter=${filter}${NOT_UNDER_LOCALES}")
  set_tests_properties("${TEST_PREFIX}${name}@${locale_short}" PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SUITE_TEST_LOCALE=${locale}"
    TIMEOUT "${TEST_TIMEOUT}" SKIP_RETURN_CODE 77) # 77: the locale is not installed
endfunction()

# Adds the open group of locale suites once for each test locale, and empties it.
macro(add_locale_group)
  if(locale_group_suites)
    list(JOIN locale_group_suites "+" group_name)
    list(JOIN locale_group_filters ":" group_filter)
    foreach(locale IN LISTS TEST_LOCALES)
      add_locale_test("${group_name}" "${group_filter}" "${locale}")
    endforeach()
  endif()
  set(locale_group_suites "")
  set(locale_group_filters "")
  set(locale_group_tests 0)
endmacro()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(group_suites "")
set(group_filters "")
set(group_tests 0)
set(locale_group_suites "")
set(locale_group_filters "")
set(locale_group_tests 0)
set(suite "")
set(suite_tests 0)
# The listing gives a suite line ("Suite." or "Prefix/Suite.  # TypeParam = ...") followed by
# its tests, indented; a suite is placed once its tests are counted.
foreach(line IN LISTS lines ITEMS "END_OF_LISTING.")
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(next_suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "^WindowManager")
      # On the virtual display, one suite a process: the display is the script's own.
      add_test("${TEST_PREFIX}${suite}" bash "${WINDOW_MANAGER}" "${TEST_EXECUTABLE}" "--gtest_filter=${suite}.*${NOT_PICTURES}")
      # 77: the display or the window manager is missing outside scripts/test.sh.
      set_tests_properties("${TEST_PREFIX}${suite}" PROPERTIES
        TIMEOUT "${TEST_TIMEOUT}" SKIP_RETURN_CODE 77)
    elseif(suite MATCHES "^TwoScreens")
      # On two screens side by side (screens/two/), one suite a process.
      file(GLOB two_screens "${SCREENS}/two/*.json")
      add_test("${TEST_PREFIX}${suite}" "${TEST_EXECUTABLE}" "--gtest_filter=${suite}.*${NOT_PICTURES}")
      set_tests_properties("${TEST_PREFIX}${suite}" PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${two_screens}"
        TIMEOUT "${TEST_TIMEOUT}")
    elseif(suite MATCHES "^WindowFit")
      foreach(screen_file IN LISTS screen_files)
        get_filename_component(screen "${screen_file}" NAME_WE)
        add_test("${TEST_PREFIX}${suite}@${screen}" "${TEST_EXECUTABLE}" "--gtest_filter=${suite}.*${NOT_PICTURES}")
        set_tests_properties("${TEST_PREFIX}${suite}@${screen}" PROPERTIES
          ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${screen_file}"
          TIMEOUT "${TEST_TIMEOUT}")
      endforeach()
    elseif(suite)
      list(APPEND group_suites "${suite}")
      list(APPEND group_filters "${suite}.*")
      math(EXPR group_tests "${group_tests} + ${suite_tests}")
      list(LENGTH group_suites group_size)
      if(group_size GREATER_EQUAL SUITES_PER_PROCESS OR group_tests GREATER_EQUAL TESTS_PER_PROCESS)
        add_suite_group()
      endif()
      if(suite MATCHES "${date_suites_pattern}")
        list(APPEND date_filters "${suite}.*")
      endif()
      set(locale_filters "")
      set(locale_tests ${suite_tests})
      # (list(FIND): ctest reads this file without the policies that allow IN_LIST)
      list(FIND locale_only_suites "${suite}" only_at)
      if(only_at GREATER -1)
        foreach(only IN LISTS TEST_LOCALE_ONLY)
          if(only MATCHES "^${suite}\\.")
            list(APPEND locale_filters "${only}")
          endif()
        endforeach()
        list(LENGTH locale_filters locale_tests)
      elseif(suite MATCHES "${locale_suites_pattern}")
        set(locale_filters "${suite}.*")
      endif()
      if(locale_filters)
        list(APPEND locale_group_suites "${suite}")
        list(APPEND locale_group_filters ${locale_filters})
        math(EXPR locale_group_tests "${locale_group_tests} + ${locale_tests}")
        list(LENGTH locale_group_suites group_size)
        if(group_size GREATER_EQUAL SUITES_PER_PROCESS OR locale_group_tests GREATER_EQUAL TESTS_PER_PROCESS)
          add_locale_group()
        endif()
      endif()
    endif()
    set(suite "${next_suite}")
    set(suite_tests 0)
  elseif(line MATCHES "^  [^ ]")
    math(EXPR suite_tests "${suite_tests} + 1")
  endif()
endforeach()
add_suite_group()
add_locale_group()
if(date_filters)
  list(JOIN date_filters ":" date_filter)
  foreach(locale IN LISTS TEST_DATE_LOCALES)
    add_locale_test(YearFirstDates "${date_filter}" "${locale}")
  endforeach()
endif()
