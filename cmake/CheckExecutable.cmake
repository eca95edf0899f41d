# Fails unless a Windows executable is built for the expected machine and
# imports nothing but DLLs that come with Windows itself.
#
#   cmake -DOBJDUMP=<objdump> -DEXECUTABLE=<file> -DFORMAT=<pei-i386|pei-x86-64>
#         -P CheckExecutable.cmake
cmake_minimum_required(VERSION 3.25)

set(system_dlls
    kernel32.dll user32.dll gdi32.dll comctl32.dll advapi32.dll shell32.dll
    ole32.dll uxtheme.dll msvcrt.dll)

execute_process(COMMAND ${OBJDUMP} -p ${EXECUTABLE}
                OUTPUT_VARIABLE headers
                COMMAND_ERROR_IS_FATAL ANY)
if(NOT headers MATCHES "file format ${FORMAT}\n")
  message(FATAL_ERROR "${EXECUTABLE} is not ${FORMAT}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
foreach(import IN LISTS imports)
  string(REPLACE "DLL Name: " "" dll "${import}")
  string(TOLOWER "${dll}" dll)
  if(NOT dll IN_LIST system_dlls)
    message(FATAL_ERROR "${EXECUTABLE} imports ${dll}, which Windows lacks")
  endif()
  message(STATUS "imports ${dll}")
endforeach()
