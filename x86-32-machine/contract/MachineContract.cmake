# What the emulated PC tells every command it runs, read the one way the
# project reads it in CMake: the slowdown alone, by which the time limits
# ctest gives inside the machine are stretched. The contract is README.md
# beside this file. Included by the script ctest reads before the tests, and
# as a script of its own prints the factor:
#
#   cmake -P MachineContract.cmake

# Sets `out` to the factor, or stops saying why the value is refused.
function(torvanel_slowdown out)
  set(given "$ENV{TORVANEL_SLOWDOWN}")
  if(given STREQUAL "")
    set(given 1)
  endif()
  if(NOT given MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "TORVANEL_SLOWDOWN=${given}: not a whole number of 1 or more")
  endif()
  set(${out} ${given} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  torvanel_slowdown(factor)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${factor}")
endif()
