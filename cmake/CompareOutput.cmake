# Runs a program with a file on its standard input and fails unless its
# standard output matches another file byte for byte.
#
#   cmake -DCOMMAND=<program|arg|...> -DINPUT=<file> -DEXPECTED=<file>
#         -P CompareOutput.cmake
#
# The command's words are separated by "|": a ";" would split the -D
# argument itself on its way through add_test.
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" command "${COMMAND}")
list(REMOVE_ITEM command "")
execute_process(COMMAND ${command}
                INPUT_FILE ${INPUT}
                OUTPUT_VARIABLE actual
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${command} exited with ${status}")
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  string(REPLACE "\n" "\n  " actual "  ${actual}")
  message(FATAL_ERROR "output differs from ${EXPECTED}:\n${actual}")
endif()
