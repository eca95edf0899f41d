# Checks what a Windows executable is made of, read from its file (see
# tests/release/pe_check.py), and that the checker catches each property
# broken. They run no Windows program, so they run on every machine; a console
# program is checked as the console tool it is.
function(torvanel_check_executable target)
  if(NOT TORVANEL_TESTS OR NOT WIN32)
    return()
  endif()
  math(EXPR bits "${CMAKE_SIZEOF_VOID_P} * 8")
  set(options --bits ${bits})
  get_target_property(gui ${target} WIN32_EXECUTABLE)
  if(NOT gui)
    list(APPEND options --console)
  endif()
  set(checks ${PROJECT_SOURCE_DIR}/tests/release)
  torvanel_add_python_test(${target}.pe ${checks}/pe_check.py
                           $<TARGET_FILE:${target}> ${options} TIMEOUT 60)
  torvanel_add_python_test(${target}.pe_check_breaks ${checks}/pe_check_test.py
                           $<TARGET_FILE:${target}> ${options} TIMEOUT 60)
endfunction()
