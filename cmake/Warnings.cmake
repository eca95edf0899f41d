option(TORVANEL_WERROR "Treat compiler warnings as errors" OFF)

# Warnings for a target's C and C++ (not for its resource script).
function(torvanel_warnings target)
  set(flags -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
  if(TORVANEL_WERROR)
    list(APPEND flags -Werror)
  endif()
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:C,CXX>:${flags}>)
endfunction()
