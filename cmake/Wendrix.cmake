# wx_library(<name> <sources...> [LIBS <libs...>])
# One static library per folder. A platform library sees only platform/ ("toolbox/Files.h");
# the system's libraries see platform/ and the source root ("output/hub/WXFolders.h").
function(wx_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_UNPARSED_ARGUMENTS})
  string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${CMAKE_SOURCE_DIR}/platform/" at)
  if(at EQUAL 0)
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/platform)
  else()
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/platform ${CMAKE_SOURCE_DIR})
  endif()
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
endfunction()

# wx_test(<name> <sources...> [LIBS <libs...>] [ENVIRONMENT <VAR=value...>] [TIMEOUT <seconds>]
#         [WINDOW_MANAGER_TESTS <gtest filter>] [XFWM4_TESTS <gtest filter>])
# A GoogleTest executable; each test case becomes a CTest test, run with the ENVIRONMENT
# given (and, for slow cases, a TIMEOUT of their own). Its main (tests/support/TestMain.cpp) points the test at the sample-output folder,
# the trees and the resource file.
# Tests run side by side, so text recognition keeps to one thread in each (its OpenMP
# threads otherwise fight the other tests for the cores; the variable is read at load time).
# The screen tests WINDOW_MANAGER_TESTS names run again under each window manager of
# WX_WINDOW_MANAGERS on their private X server, as "<test>/openbox" and "<test>/metacity";
# those XFWM4_TESTS names (the rows about which window is active) under xfwm4 too, "<test>/xfwm4".
function(wx_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT;WINDOW_MANAGER_TESTS;XFWM4_TESTS" "LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  # Most of a test file's compile is GoogleTest's headers, so a program's files are compiled
  # four to a unit, which reads them once. GCC takes the files of a unit for headers and would
  # warn of each fixture in an anonymous namespace, no fault in a file of its own.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 4)
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  target_link_libraries(${name} PRIVATE wx_test_main wx_test_support ${ARG_LIBS} GTest::gtest GTest::gmock)
  # A slow program's rows (those with a TIMEOUT of their own) start first, the slowest first,
  # where CTest has no times of its own yet (a fresh clone), so that none of them starts last.
  set(timeout)
  if(ARG_TIMEOUT)
    set(timeout TIMEOUT ${ARG_TIMEOUT} COST ${ARG_TIMEOUT})
  endif()
  # A test that skips itself (a tool or a privilege missing) is counted as skipped, not passed,
  # so a run shows which rows did not run.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "OMP_THREAD_LIMIT=1;${ARG_ENVIRONMENT}"
                       SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" ${timeout})
  foreach(manager IN LISTS WX_WINDOW_MANAGERS)
    if(ARG_WINDOW_MANAGER_TESTS)
      wx_managed_tests(${name} ${manager} "${ARG_WINDOW_MANAGER_TESTS}" "${ARG_ENVIRONMENT}" "${timeout}")
    endif()
  endforeach()
  if(ARG_XFWM4_TESTS)
    wx_managed_tests(${name} xfwm4 "${ARG_XFWM4_TESTS}" "${ARG_ENVIRONMENT}" "${timeout}")
  endif()
endfunction()

# The tests of `name` that `filter` names, registered again as "<test>/<manager>".
function(wx_managed_tests name manager filter environment timeout)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${filter}" TEST_SUFFIX /${manager}
                       PROPERTIES ENVIRONMENT "OMP_THREAD_LIMIT=1;${environment}"
                       ENVIRONMENT_MODIFICATION "WX_TEST_WINDOW_MANAGER=set:${manager}"
                       SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" ${timeout})
endfunction()

# The window managers the screen tests run under, besides none: two that Debian's desktops use.
set(WX_WINDOW_MANAGERS openbox metacity)

# wx_lazy_library(<source> <macro> <library file>)
# For a library opened with dlopen at its first use (toolbox/LazyLibrary.h) instead of linked:
# compiles <source> with <macro> defined as the library's soname, read from the file.
function(wx_lazy_library source macro file)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${file} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  if(failed OR NOT dump MATCHES "SONAME +([^\n]+)")
    message(FATAL_ERROR "No soname in ${file}")
  endif()
  set_property(SOURCE ${source} APPEND PROPERTY COMPILE_DEFINITIONS "${macro}=\"${CMAKE_MATCH_1}\"")
endfunction()
