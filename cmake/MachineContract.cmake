# What the emulated PC (x86-32-machine/run) tells every command it runs,
# read the one way the project reads it (scripts/machine-contract.sh says the
# same for the shell; tests/scripts/machine_contract_test.py holds every
# reader to the same answers). CMake reads only the slowdown: the time limits
# ctest gives inside the machine are stretched by it.
#
#   TORVANEL_SLOWDOWN  how many times longer than on a processor a wait may
#                      take: a whole number, 1 or more; unset or empty is 1,
#                      anything else is refused
#
# Included by the script ctest reads before the tests (Testing.cmake's
# torvanel_stretch_timeouts), and as a script of its own prints the factor:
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
