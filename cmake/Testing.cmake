# Tests: GoogleTest everywhere; on Windows targets ctest runs the test
# programs under Wine on a virtual X screen, which a fixture starts and stops.
# What the emulated machine tells its tests is read through its contract's
# readers, beside the machine (x86-32-machine/contract).
cmake_path(SET TORVANEL_MACHINE_CONTRACT_DIR NORMALIZE
           "${CMAKE_CURRENT_LIST_DIR}/../x86-32-machine/contract")
option(TORVANEL_TESTS "Build the tests" ON)
# The test runner is CMake's own CMAKE_CROSSCOMPILING_EMULATOR: the program
# that runs this target's executables here (scripts/wine-run, which the
# Windows presets set); empty where none can, and natively.

set(TORVANEL_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest's sources, built for Windows targets (Debian's googletest package puts them here)")

if(TORVANEL_TESTS)
  enable_testing()
  if(CMAKE_CROSSCOMPILING)
    # Debian ships GoogleTest as sources for other targets: build it for ours.
    if(NOT EXISTS ${TORVANEL_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
      message(FATAL_ERROR
        "No GoogleTest sources in ${TORVANEL_GOOGLETEST_SOURCE_DIR}: install "
        "Debian's googletest package, or set TORVANEL_GOOGLETEST_SOURCE_DIR "
        "to a copy of GoogleTest's sources.")
    endif()
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${TORVANEL_GOOGLETEST_SOURCE_DIR}
                     ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  else()
    find_package(GTest REQUIRED)
  endif()
endif()

if(TORVANEL_TESTS AND CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(WARNING
    "No test runner (CMAKE_CROSSCOMPILING_EMULATOR): the tests that run this "
    "build's programs are left out. The Windows presets set it: configure "
    "with cmake --preset win64 (or win32).")
endif()

# The time limit of a test registered without the helpers (add_test), kept
# with the others so that the emulated machine stretches it too.
function(torvanel_set_timeout name seconds)
  set_property(TEST ${name} PROPERTY TIMEOUT ${seconds})
  set_property(GLOBAL APPEND PROPERTY TORVANEL_TIMEOUTS "${name}" "${seconds}")
endfunction()

if(TORVANEL_TESTS AND WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR)
  # The prefix named as scripts/session/prefix.bash names every prefix; the
  # display is the one wine.start picked, which each test joins.
  set(TORVANEL_TEST_ENVIRONMENT
      WINEPREFIX=${CMAKE_BINARY_DIR}/wine/tests
      WINEDEBUG=-all)
  set(TORVANEL_SESSION ${PROJECT_SOURCE_DIR}/scripts/wine-session)
  # The project's desktop holder (tests/session) keeps the session's
  # desktop; a project without one starts the session alone.
  add_test(NAME wine.start
           COMMAND ${TORVANEL_SESSION} start
                   "$<$<TARGET_EXISTS:desktop-holder>:--hold;$<TARGET_FILE:desktop-holder>>"
           COMMAND_EXPAND_LISTS)
  add_test(NAME wine.stop COMMAND ${TORVANEL_SESSION} stop)
  set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine)
  set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)
  set_tests_properties(wine.start wine.stop PROPERTIES
                       ENVIRONMENT "${TORVANEL_TEST_ENVIRONMENT}")
  # A new prefix takes a minute to make on an idle host, several on a loaded
  # one.
  torvanel_set_timeout(wine.start 600)
  torvanel_set_timeout(wine.stop 60)
endif()

# The 32-bit build's programs run only where the processor can execute
# 32-bit code, and some machines here cannot. Each test run asks once
# (x86_32.probe); every test that runs a 32-bit program goes through a gate
# that reuses the answer and, where the answer is no, ends the test as
# skipped with the reason.
if(TORVANEL_TEST_ENVIRONMENT AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(TORVANEL_X86_32_ANSWER ${CMAKE_BINARY_DIR}/x86-32.answer)
  # What tells this tree's tests run 32-bit programs, to the emulated PC's
  # ctest (x86-32-machine/ctest), which gives such a tree its prefixes.
  set(TORVANEL_X86_32_TESTS ON CACHE INTERNAL "the tests run 32-bit programs")
  add_test(NAME x86_32.probe
           COMMAND ${PROJECT_SOURCE_DIR}/scripts/x86-32-probe
                   --record ${TORVANEL_X86_32_ANSWER})
  set_tests_properties(x86_32.probe PROPERTIES FIXTURES_SETUP x86_32)
  torvanel_set_timeout(x86_32.probe 60)
  # The label of every test behind the gate, and of what they need: the
  # session (its holder is this build's) and the gate's probe. Where this
  # machine cannot run 32-bit code, the tests with it run inside the
  # emulated PC and the rest here (scripts/test-steps.bash).
  set_tests_properties(wine.start wine.stop x86_32.probe PROPERTIES LABELS x86-32)
endif()

# What every registration helper takes after its command, for the test it
# registers:
#
#   TIMEOUT seconds            required: the longest this test takes on a
#                              loaded host, with room; a test that hangs (a
#                              crash that a debugger holds, a window that never
#                              comes) fails then, not after ctest's 25 minutes
#   RESOURCE_LOCK name         "desktop" for a test that needs the screen, the
#                              keyboard focus or the regional settings alone
#                              (tests run side by side: the base test preset)
#   RUN_SERIAL TRUE            for a test that starts the Wine session anew (a
#                              change of the screen's dpi, wine-session
#                              restart), which ends every other program in it
#   FIXTURES_REQUIRED name...  fixtures besides those of the Wine session and
#                              the x86-32 gate, which it gets by itself
#   SKIP_RETURN_CODE code      the exit status of a test that could not tell,
#                              reported as skipped, never as passed; behind
#                              the x86-32 gate only 77, the gate's own
#   LABELS label...            "slow" for a test that a quick loop leaves out
#                              (ctest -LE slow); added to the gate's x86-32
set(TORVANEL_TEST_KEYWORDS TIMEOUT RESOURCE_LOCK RUN_SERIAL SKIP_RETURN_CODE)
set(TORVANEL_TEST_LISTS FIXTURES_REQUIRED LABELS)

# Refuses a registration without its time limit, parsed with the prefix
# `prefix`.
function(torvanel_require_timeout name prefix)
  if(NOT ${prefix}_TIMEOUT)
    message(FATAL_ERROR
      "Test ${name}: no TIMEOUT. Give it the seconds it takes on a loaded "
      "host, with room (ctest prints each test's time), so that a hang fails "
      "it then.")
  endif()
endfunction()

# Sets the properties those keywords give, parsed with the prefix `prefix`.
function(torvanel_set_test_properties name prefix)
  foreach(property IN LISTS TORVANEL_TEST_KEYWORDS)
    if(DEFINED ${prefix}_${property} AND NOT property STREQUAL "TIMEOUT")
      set_property(TEST ${name} PROPERTY ${property} ${${prefix}_${property}})
    endif()
  endforeach()
  torvanel_set_timeout(${name} ${${prefix}_TIMEOUT})
  foreach(property IN LISTS TORVANEL_TEST_LISTS)
    if(${prefix}_${property})
      set_property(TEST ${name} APPEND PROPERTY
                   ${property} ${${prefix}_${property}})
    endif()
  endforeach()
endfunction()

# The same keywords, as given, for a helper to hand on to another.
function(torvanel_forward_test_keywords prefix out)
  set(forward)
  foreach(keyword IN LISTS TORVANEL_TEST_KEYWORDS TORVANEL_TEST_LISTS)
    if(DEFINED ${prefix}_${keyword})
      list(APPEND forward ${keyword} ${${prefix}_${keyword}})
    endif()
  endforeach()
  set(${out} ${forward} PARENT_SCOPE)
endfunction()

# Registers a test program: run directly, or under Wine inside the fixture,
# on the screen it started (wine-session join); not at all where this
# build's programs cannot run.
#
#   torvanel_add_test(name command [argument...] TIMEOUT ... [RESOURCE_LOCK ...]
#                     [FIXTURES_REQUIRED ...] [SKIP_RETURN_CODE ...] [LABELS ...])
function(torvanel_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 test "" "${TORVANEL_TEST_KEYWORDS}"
                        "${TORVANEL_TEST_LISTS}")
  torvanel_require_timeout(${name} test)
  if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    return()
  endif()
  # A test has one skip code: another would turn the gate's skips into
  # failures.
  if(TORVANEL_X86_32_ANSWER AND DEFINED test_SKIP_RETURN_CODE
     AND NOT test_SKIP_RETURN_CODE STREQUAL "77")
    message(FATAL_ERROR
      "Test ${name}: SKIP_RETURN_CODE ${test_SKIP_RETURN_CODE} behind the "
      "x86-32 gate, which ends a test as skipped with 77: exit 77 for a skip "
      "of the test's own, and give SKIP_RETURN_CODE 77 or none.")
  endif()
  set(command ${test_UNPARSED_ARGUMENTS})
  if(TORVANEL_TEST_ENVIRONMENT)
    set(command ${TORVANEL_SESSION} join ${command})
  endif()
  if(TORVANEL_X86_32_ANSWER)
    add_test(NAME ${name}
             COMMAND ${PROJECT_SOURCE_DIR}/scripts/needs-x86-32
                     ${TORVANEL_X86_32_ANSWER} ${command})
    set_tests_properties(${name} PROPERTIES
                         SKIP_RETURN_CODE 77
                         FIXTURES_REQUIRED x86_32
                         LABELS x86-32)
  else()
    add_test(NAME ${name} COMMAND ${command})
  endif()
  if(TORVANEL_TEST_ENVIRONMENT)
    set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED wine)
    set_tests_properties(${name} PROPERTIES
                         ENVIRONMENT "${TORVANEL_TEST_ENVIRONMENT}")
  endif()
  torvanel_set_test_properties(${name} test)
endfunction()

# Registers a test written in Python:
#
#   torvanel_add_python_test(name script [argument...] [RUNS_BUILT_PROGRAMS]
#                            [PYTHONPATH folder...] TIMEOUT ...
#                            [RESOURCE_LOCK ...] [FIXTURES_REQUIRED ...]
#                            [SKIP_RETURN_CODE ...] [LABELS ...])
#
# RUNS_BUILT_PROGRAMS is for a script that runs this build's programs: it goes
# through torvanel_add_test, behind the x86-32 gate and inside the Wine
# session, and is left out where this build's programs cannot run. The script
# finds the harness (harness/) and the emulated machine's contract
# (x86-32-machine/contract) on its PYTHONPATH, and the folders given
# after PYTHONPATH after it, and starts through its run_tests.main.
function(torvanel_add_python_test name script)
  cmake_parse_arguments(PARSE_ARGV 2 python "RUNS_BUILT_PROGRAMS"
                        "${TORVANEL_TEST_KEYWORDS}"
                        "${TORVANEL_TEST_LISTS};PYTHONPATH")
  torvanel_require_timeout(${name} python)
  set(command ${Python3_EXECUTABLE} ${script} ${python_UNPARSED_ARGUMENTS})
  if(python_RUNS_BUILT_PROGRAMS)
    torvanel_forward_test_keywords(python forward)
    torvanel_add_test(${name} ${command} ${forward})
  else()
    add_test(NAME ${name} COMMAND ${command})
    torvanel_set_test_properties(${name} python)
  endif()
  if(TEST ${name})
    set(folders ${PROJECT_SOURCE_DIR}/harness ${TORVANEL_MACHINE_CONTRACT_DIR}
        ${python_PYTHONPATH})
    list(JOIN folders ":" folders)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT PYTHONPATH=${folders})
  endif()
endfunction()

# Registers a GoogleTest program, which passes only if it also says that its
# tests passed: so a program that never started cannot pass.
#
#   torvanel_add_gtest(name target TIMEOUT ... [RESOURCE_LOCK ...]
#                      [FIXTURES_REQUIRED ...] [LABELS ...])
function(torvanel_add_gtest name target)
  torvanel_add_test(${name} ${CMAKE_COMMAND}
    "-DCOMMAND=${CMAKE_CROSSCOMPILING_EMULATOR}|$<TARGET_FILE:${target}>"
    "-DPATTERN=[[]  PASSED  []] [0-9]+ test"
    -P ${PROJECT_SOURCE_DIR}/cmake/ExpectOutput.cmake ${ARGN})
endfunction()

# Checks what a Windows executable is made of, read from its file (see
# tests/release/pe_check.py), and that the checker catches each property
# broken. They run no Windows program, so they run on every machine; a console
# program is checked as the console tool it is.
function(torvanel_check_executable target)
  if(NOT TORVANEL_TESTS OR NOT WIN32)
    return()
  endif()
  math(EXPR bits "${CMAKE_SIZEOF_VOID_P} * 8")
  set(options --bits ${bits})
  get_target_property(gui ${target} WIN32_EXECUTABLE)
  if(NOT gui)
    list(APPEND options --console)
  endif()
  set(checks ${PROJECT_SOURCE_DIR}/tests/release)
  torvanel_add_python_test(${target}.pe ${checks}/pe_check.py
                           $<TARGET_FILE:${target}> ${options} TIMEOUT 60)
  torvanel_add_python_test(${target}.pe_check_breaks ${checks}/pe_check_test.py
                           $<TARGET_FILE:${target}> ${options} TIMEOUT 60)
endfunction()

# Inside the emulated PC (x86-32-machine/run) a test takes several times
# as long as on a processor, and the machine says how many times
# (TORVANEL_SLOWDOWN, read by x86-32-machine/contract/MachineContract.cmake): there each time
# limit given above is stretched by that factor when ctest reads the tests.
# ctest reads a directory's include files before its tests, so the limits are
# set from a directory of their own, added after every other
# (cmake/stretched_timeouts), which calls this.
#
# Called after every other directory, it also refuses a test anywhere in the
# tree whose time limit it has not been given.
set(TORVANEL_MACHINE_CONTRACT ${TORVANEL_MACHINE_CONTRACT_DIR}/MachineContract.cmake)
function(torvanel_stretch_timeouts)
  torvanel_tests_without_timeout(${PROJECT_SOURCE_DIR} unlimited)
  if(unlimited)
    list(JOIN unlimited ", " unlimited)
    message(FATAL_ERROR
      "Tests without a TIMEOUT given here: ${unlimited}. Register them "
      "through the helpers above with one, or give an add_test one with "
      "torvanel_set_timeout, which the emulated machine stretches.")
  endif()
  get_property(timeouts GLOBAL PROPERTY TORVANEL_TIMEOUTS)
  string(CONFIGURE [[
include("@TORVANEL_MACHINE_CONTRACT@")
torvanel_slowdown(slowdown)
if(slowdown GREATER 1)
  set(timeouts "@timeouts@")
  while(timeouts)
    list(POP_FRONT timeouts name seconds)
    math(EXPR seconds "${seconds} * ${slowdown}")
    set_tests_properties("${name}" PROPERTIES TIMEOUT ${seconds})
  endwhile()
endif()
]] script @ONLY)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/timeouts.cmake "${script}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES
               ${CMAKE_CURRENT_BINARY_DIR}/timeouts.cmake)
endfunction()

# The tests of `directory` and those below it whose time limit was not set
# here, and so is missing or would not be stretched.
function(torvanel_tests_without_timeout directory out)
  get_property(timeouts GLOBAL PROPERTY TORVANEL_TIMEOUTS)
  get_property(tests DIRECTORY ${directory} PROPERTY TESTS)
  set(unlimited)
  foreach(test IN LISTS tests)
    if(NOT test IN_LIST timeouts)
      list(APPEND unlimited ${test})
    endif()
  endforeach()
  get_property(below DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS below)
    torvanel_tests_without_timeout(${subdirectory} more)
    list(APPEND unlimited ${more})
  endforeach()
  set(${out} ${unlimited} PARENT_SCOPE)
endfunction()
