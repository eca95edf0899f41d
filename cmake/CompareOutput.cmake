# Runs a program with a file on its standard input and fails unless its
# standard output matches another file byte for byte.
#
#   cmake -DCOMMAND=<program|arg|...> -DINPUT=<file> -DEXPECTED=<file>
#         -P CompareOutput.cmake
#
# The command's words are separated by "|": a ";" would split the -D
# argument itself on its way through add_test.
#
# The output goes to a file in the working directory, named after EXPECTED
# with ".actual" for its ending, and is compared as a file: through a CMake
# variable, execute_process would drop the CR of every CR LF.
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" command "${COMMAND}")
list(REMOVE_ITEM command "")
get_filename_component(name ${EXPECTED} NAME_WLE)
set(actual ${CMAKE_CURRENT_BINARY_DIR}/${name}.actual)
execute_process(COMMAND ${command}
                INPUT_FILE ${INPUT}
                OUTPUT_FILE ${actual}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${command} exited with ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${actual} ${EXPECTED}
                RESULT_VARIABLE differs)
if(differs)
  # Told as the first byte that differs, in hex: a CR, a final newline or a
  # NUL does not show as text (file(READ) drops CRs too, unless in HEX).
  file(READ ${actual} actual_bytes HEX)
  file(READ ${EXPECTED} expected_bytes HEX)
  string(LENGTH "${actual_bytes}" actual_length)
  string(LENGTH "${expected_bytes}" expected_length)
  set(at 0)
  while(at LESS actual_length AND at LESS expected_length)
    string(SUBSTRING "${actual_bytes}" ${at} 2 got)
    string(SUBSTRING "${expected_bytes}" ${at} 2 wanted)
    if(NOT got STREQUAL wanted)
      break()
    endif()
    math(EXPR at "${at} + 2")
  endwhile()
  set(got "the end of the output")
  set(wanted "the end of the file")
  if(at LESS actual_length)
    string(SUBSTRING "${actual_bytes}" ${at} 2 got)
    set(got "0x${got}")
  endif()
  if(at LESS expected_length)
    string(SUBSTRING "${expected_bytes}" ${at} 2 wanted)
    set(wanted "0x${wanted}")
  endif()
  math(EXPR byte "${at} / 2")
  message(FATAL_ERROR "output differs from ${EXPECTED} at byte ${byte}: "
                      "${got} where ${EXPECTED} has ${wanted} (see ${actual})")
endif()
