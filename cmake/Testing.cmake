# The tests' machinery, one module a job (cmake/testing/): GoogleTest, the
# time limits, ctest's Wine session, the x86-32 gate, the registration
# helpers and the checks of an executable's file. On Windows targets ctest
# runs the test programs under Wine on a virtual X screen, which a fixture
# starts and stops. What the emulated machine tells its tests is read through
# its contract's readers, beside the machine (x86-32-machine/contract).
option(TORVANEL_TESTS "Build the tests" ON)
cmake_path(SET TORVANEL_MACHINE_CONTRACT_DIR NORMALIZE
           "${CMAKE_CURRENT_LIST_DIR}/../x86-32-machine/contract")
# The test runner is CMake's own CMAKE_CROSSCOMPILING_EMULATOR: the program
# that runs this target's executables here (scripts/wine-run, which the
# Windows presets set); empty where none can, and natively.
if(TORVANEL_TESTS AND CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(WARNING
    "No test runner (CMAKE_CROSSCOMPILING_EMULATOR): the tests that run this "
    "build's programs are left out. The Windows presets set it: configure "
    "with cmake --preset win64 (or win32).")
endif()

if(TORVANEL_TESTS)
  enable_testing()
  include(${CMAKE_CURRENT_LIST_DIR}/testing/GoogleTestSources.cmake)
  include(${CMAKE_CURRENT_LIST_DIR}/testing/TimeLimits.cmake)
  include(${CMAKE_CURRENT_LIST_DIR}/testing/WineSession.cmake)
  include(${CMAKE_CURRENT_LIST_DIR}/testing/X86_32Gate.cmake)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/testing/Registration.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/testing/ExecutableChecks.cmake)
