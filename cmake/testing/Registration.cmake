# The helpers that register the project's tests: a test program, a Python
# script, a GoogleTest program. Each goes into the Wine session
# (WineSession.cmake) and behind the x86-32 gate (X86_32Gate.cmake) where the
# build has them, and is left out where this build's programs cannot run.
#
# What every helper takes after its command, for the test it registers:
#
#   TIMEOUT seconds            required (TimeLimits.cmake says why)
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
#                     [RUN_SERIAL ...] [FIXTURES_REQUIRED ...]
#                     [SKIP_RETURN_CODE ...] [LABELS ...])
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
#                            [RESOURCE_LOCK ...] [RUN_SERIAL ...]
#                            [FIXTURES_REQUIRED ...] [SKIP_RETURN_CODE ...]
#                            [LABELS ...])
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
#                      [RUN_SERIAL ...] [FIXTURES_REQUIRED ...] [LABELS ...])
function(torvanel_add_gtest name target)
  torvanel_add_test(${name} ${CMAKE_COMMAND}
    "-DCOMMAND=${CMAKE_CROSSCOMPILING_EMULATOR}|$<TARGET_FILE:${target}>"
    "-DPATTERN=[[]  PASSED  []] [0-9]+ test"
    -P ${PROJECT_SOURCE_DIR}/cmake/ExpectOutput.cmake ${ARGN})
endfunction()
