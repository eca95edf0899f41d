# GoogleTest for the tests: Debian's package where the build is native, and
# for other targets its sources, which Debian ships, built for the target.
set(TORVANEL_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest's sources, built for Windows targets (Debian's googletest package puts them here)")

if(CMAKE_CROSSCOMPILING)
  if(NOT EXISTS ${TORVANEL_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR
      "No GoogleTest sources in ${TORVANEL_GOOGLETEST_SOURCE_DIR}: install "
      "Debian's googletest package, or set TORVANEL_GOOGLETEST_SOURCE_DIR "
      "to a copy of GoogleTest's sources.")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${TORVANEL_GOOGLETEST_SOURCE_DIR}
                   ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()
