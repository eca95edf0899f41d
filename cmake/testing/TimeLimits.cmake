# Every test's time limit: required of each test in the project (it
# does not configure without one), and stretched inside the emulated PC by
# the factor the machine tells (its contract's TORVANEL_SLOWDOWN), by
# StretchTimeLimits.cmake, which ctest reads before each directory's tests.
# A limit is the longest the test takes on a loaded host, with room: a test
# that hangs (a crash that a debugger holds, a window that never comes)
# fails then, not after ctest's 25 minutes.
#
# The registration helpers give each test its limit; a test registered by
# add_test gets its own from torvanel_set_timeout. At the end of the top
# directory a test anywhere in the project given none of these is refused, and
# every directory that holds tests is given StretchTimeLimits.cmake, so that
# its folder run alone is stretched too.

# Sets the time limit of test NAME, registered in this directory.
function(torvanel_set_timeout name seconds)
  set_property(TEST ${name} PROPERTY TIMEOUT ${seconds})
  set_property(GLOBAL APPEND PROPERTY TORVANEL_TIMED_TESTS ${name})
endfunction()

set(TORVANEL_STRETCH_TIME_LIMITS ${CMAKE_CURRENT_LIST_DIR}/StretchTimeLimits.cmake)

# Walks DIRECTORY and those below it: notes the tests given no limit here
# (TORVANEL_UNTIMED_TESTS), and gives each directory with tests the stretch.
function(torvanel_time_limits_below directory)
  get_property(timed GLOBAL PROPERTY TORVANEL_TIMED_TESTS)
  get_property(tests DIRECTORY ${directory} PROPERTY TESTS)
  foreach(test IN LISTS tests)
    if(NOT test IN_LIST timed)
      set_property(GLOBAL APPEND PROPERTY TORVANEL_UNTIMED_TESTS ${test})
    endif()
  endforeach()
  if(tests)
    set_property(DIRECTORY ${directory} APPEND PROPERTY TEST_INCLUDE_FILES
                 ${TORVANEL_STRETCH_TIME_LIMITS})
  endif()
  get_property(below DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS below)
    torvanel_time_limits_below(${subdirectory})
  endforeach()
endfunction()

function(torvanel_time_limits_everywhere)
  torvanel_time_limits_below(${CMAKE_SOURCE_DIR})
  get_property(untimed GLOBAL PROPERTY TORVANEL_UNTIMED_TESTS)
  if(untimed)
    list(JOIN untimed ", " untimed)
    message(FATAL_ERROR
      "Tests without a TIMEOUT given here: ${untimed}. Register them "
      "through the helpers with one (Registration.cmake), or give an "
      "add_test one with torvanel_set_timeout.")
  endif()
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR}
               CALL torvanel_time_limits_everywhere)
