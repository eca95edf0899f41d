# Read by ctest before each directory's tests (TimeLimits.cmake gives every
# directory with tests this file): inside the emulated PC, where a test takes
# several times as long as on a processor, every time limit the directory's
# tests are given is stretched by the factor the machine tells. The
# directory's file sets each limit with set_tests_properties, which this
# stands in for, the rest of each call handed on unchanged.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../../x86-32-machine/contract/MachineContract.cmake)
torvanel_slowdown(TORVANEL_SLOWDOWN_FACTOR)
if(TORVANEL_SLOWDOWN_FACTOR GREATER 1)
  function(set_tests_properties)
    # Each argument in brackets, so that a list (LABELS "a;b") stays one.
    set(call "_set_tests_properties(")
    set(previous "")
    math(EXPR last "${ARGC} - 1")
    foreach(index RANGE ${last})
      set(argument "${ARGV${index}}")
      if(previous STREQUAL "TIMEOUT")
        math(EXPR argument "${argument} * ${TORVANEL_SLOWDOWN_FACTOR}")
      endif()
      string(APPEND call " [==[${argument}]==]")
      set(previous "${argument}")
    endforeach()
    cmake_language(EVAL CODE "${call})")
  endfunction()
endif()
