# Runs a program, passes its output on, and fails unless it exits with 0 and
# its output matches a pattern. For test programs whose exit code alone
# proves nothing: a Windows program that Wine could not even load may still
# "exit" with 0.
#
#   cmake -DCOMMAND=<program|arg|...> -DPATTERN=<regex> -P ExpectOutput.cmake
#
# The command's words are separated by "|", as in CompareOutput.cmake.
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" command "${COMMAND}")
list(REMOVE_ITEM command "")
execute_process(COMMAND ${command}
                OUTPUT_VARIABLE output
                ERROR_VARIABLE output
                ECHO_OUTPUT_VARIABLE ECHO_ERROR_VARIABLE
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${command} exited with ${status}")
endif()
if(NOT output MATCHES "${PATTERN}")
  message(FATAL_ERROR "${command} did not print \"${PATTERN}\": did it run?")
endif()
