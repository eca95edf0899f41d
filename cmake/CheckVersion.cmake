# Fails unless a Windows executable carries the given version in its version
# resource (the numbers and the strings Explorer shows) and in the identity of
# its manifest. windres reads the resources back out of the built file, so no
# Windows is needed.
#
#   cmake -DWINDRES=<windres> -DEXECUTABLE=<file> -DVERSION=<a.b[.c[.d]]>
#         -P CheckVersion.cmake
cmake_minimum_required(VERSION 3.25)

# Windows counts four numbers: 1.0.0 is 1.0.0.0 there.
string(REPLACE "." ";" numbers "${VERSION}")
list(LENGTH numbers count)
while(count LESS 4)
  list(APPEND numbers 0)
  math(EXPR count "${count} + 1")
endwhile()
list(JOIN numbers "." four_part)
list(JOIN numbers ", " listed)

execute_process(COMMAND ${WINDRES} --input ${EXECUTABLE} --output-format rc
                OUTPUT_VARIABLE resources
                COMMAND_ERROR_IS_FATAL ANY)

# Each value is found by a pattern whose group is the value as windres writes
# it; the manifest comes out as string literals, with doubled quotes, and the
# program's own identity is its first.
set(failures)
function(expect what pattern wanted)
  if(resources MATCHES "${pattern}")
    set(found "${CMAKE_MATCH_1}")
  else()
    set(found "missing")
  endif()
  if(NOT found STREQUAL wanted)
    set(failures ${failures} "${what}: ${found}, not ${wanted}" PARENT_SCOPE)
  endif()
endfunction()
expect("FILEVERSION" "\n FILEVERSION ([^\n]*)\n" "${listed}")
expect("PRODUCTVERSION" "\n PRODUCTVERSION ([^\n]*)\n" "${listed}")
expect("FileVersion" "VALUE \"FileVersion\", \"([^\"]*)\"" "${four_part}")
expect("ProductVersion" "VALUE \"ProductVersion\", \"([^\"]*)\"" "${VERSION}")
expect("the manifest's name" "<assemblyIdentity[^>]*name=\"\"([^\"]*)\"\""
       "Torvanel")
expect("the manifest's version"
       "<assemblyIdentity[^>]*version=\"\"([^\"]*)\"\"" "${four_part}")

if(failures)
  list(JOIN failures "\n  " failures)
  message(FATAL_ERROR "${EXECUTABLE}:\n  ${failures}")
endif()
message(STATUS "${EXECUTABLE}: version ${VERSION} (${four_part})")
